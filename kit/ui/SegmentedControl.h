#pragma once

// A row of segments with titles or images, one of them selected. A tap on another enabled segment
// selects it and sends value-changed (a momentary control selects only for the action's time);
// selecting in code sends nothing.

#include "kit/ui/Control.h"
#include "kit/ui/TextAttributes.h"

#include <map>
#include <optional>

namespace kit::ui {

class Image;
class Label;

enum class SegmentedControlStyle { Plain, Bordered, Bar, Bezeled };

class SegmentedControl : public Control {
public:
    static constexpr int NoSegment = -1;

    static std::shared_ptr<SegmentedControl> create(std::vector<std::string> titles);
    explicit SegmentedControl(std::vector<std::string> titles);

    int numberOfSegments() const { return int(m_segments.size()); }
    int selectedSegmentIndex() const { return m_selected; }
    void setSelectedSegmentIndex(int index);
    bool isMomentary() const { return m_momentary; }
    void setMomentary(bool momentary) { m_momentary = momentary; }
    std::string titleForSegmentAtIndex(int index) const;
    void setTitle(std::string title, int segment);
    std::shared_ptr<Image> imageForSegmentAtIndex(int index) const;
    void setImage(std::shared_ptr<Image> image, int segment);
    bool isEnabledForSegmentAtIndex(int index) const;
    void setEnabled(bool enabled, int segment);
    using Control::setEnabled;
    void insertSegmentWithTitle(std::string title, int index, bool animated);
    void removeSegmentAtIndex(int index, bool animated);
    void removeAllSegments();
    SegmentedControlStyle segmentedControlStyle() const { return m_style; }
    void setSegmentedControlStyle(SegmentedControlStyle style) { m_style = style; }
    // The outline, the chosen segment's fill and the other titles take the tint; without one set, the
    // platform's.
    Color tintColor() const;
    void setTintColor(std::optional<Color> tint);
    void setTitleTextAttributes(TextAttributes attributes, ControlState state);
    // The segment under a point of the control's bounds.
    int segmentAtPoint(Point point) const;

    void layoutSubviews() override;
    void draw(DrawingContext& context) override;
    std::vector<std::string> debugAttributes() const override;

protected:
    void endTrackingWithTouch(Touch* touch) override;

private:
    // The titles are laid out again and the outline's fill and dividers drawn again.
    void segmentsChanged();

    struct Segment {
        std::string title;
        std::shared_ptr<Image> image;
        bool enabled = true;
    };
    std::vector<Segment> m_segments;
    std::vector<std::shared_ptr<Label>> m_labels;
    std::map<unsigned, TextAttributes> m_titleAttributes;
    SegmentedControlStyle m_style = SegmentedControlStyle::Plain;
    int m_selected = NoSegment;
    bool m_momentary = false;
    std::optional<Color> m_tint;
};

} // namespace kit::ui
