/*
 * Keeps a list of segments and one selected index, and shows them as equal-width labels over a
 * drawn outline. Changes to titles, selection, tint or the number of segments only update the
 * stored state and call segmentsChanged; layoutSubviews then matches the labels to the segments,
 * and draw paints the fill, outline and dividers. A finished touch goes through segmentAtPoint to
 * the same setter that code uses, and then sends the action. Throughout, m_selected is either
 * NoSegment or a valid index, which draw relies on.
 */
#include "kit/ui/SegmentedControl.h"

#include "kit/graphics/Color.h"
#include "kit/media/Path.h"
#include "kit/ui/DrawingContext.h"
#include "kit/ui/Label.h"

#include <algorithm>

namespace kit::ui {

std::shared_ptr<SegmentedControl> SegmentedControl::create(std::vector<std::string> titles)
{
    return std::make_shared<SegmentedControl>(std::move(titles));
}

// The starting size is 60 per segment by 29, so three titles give 180 by 29; an empty list still
// gets the width of one. The count is read here, before the body moves the titles out.
SegmentedControl::SegmentedControl(std::vector<std::string> titles)
    : Control(Rect { 0, 0, 60.0 * double(std::max<size_t>(titles.size(), 1)), 29 })
{
    for (auto& title : titles)
        m_segments.push_back({ std::move(title), nullptr, true });
}

void SegmentedControl::segmentsChanged()
{
    setNeedsLayout();
    setNeedsDisplay();
}

void SegmentedControl::setSelectedSegmentIndex(int index)
{
    // An index outside the list clears the selection instead of being clamped to the nearest
    // segment.
    m_selected = index >= 0 && index < numberOfSegments() ? index : NoSegment;
    segmentsChanged();
}

std::string SegmentedControl::titleForSegmentAtIndex(int index) const
{
    return index >= 0 && index < numberOfSegments() ? m_segments[size_t(index)].title : std::string();
}

void SegmentedControl::setTitle(std::string title, int segment)
{
    if (segment >= 0 && segment < numberOfSegments())
        m_segments[size_t(segment)].title = std::move(title);
    segmentsChanged();
}

std::shared_ptr<Image> SegmentedControl::imageForSegmentAtIndex(int index) const
{
    return index >= 0 && index < numberOfSegments() ? m_segments[size_t(index)].image : nullptr;
}

void SegmentedControl::setImage(std::shared_ptr<Image> image, int segment)
{
    if (segment >= 0 && segment < numberOfSegments())
        m_segments[size_t(segment)].image = std::move(image);
    segmentsChanged();
}

bool SegmentedControl::isEnabledForSegmentAtIndex(int index) const
{
    return index >= 0 && index < numberOfSegments() && m_segments[size_t(index)].enabled;
}

void SegmentedControl::setEnabled(bool enabled, int segment)
{
    // The flag is read when a touch ends and not by layout or drawing, so no refresh is asked for.
    // A selected segment stays selected when disabled.
    if (segment >= 0 && segment < numberOfSegments())
        m_segments[size_t(segment)].enabled = enabled;
}

void SegmentedControl::insertSegmentWithTitle(std::string title, int index, bool)
{
    // Any index is accepted: with three segments, -5 inserts at the front and 9 appends.
    index = std::clamp(index, 0, numberOfSegments());
    m_segments.insert(m_segments.begin() + index, { std::move(title), nullptr, true });
    // The selection follows its segment: with 1 selected, inserting at 1 makes it 2. NoSegment is
    // below every clamped index and so stays as it is.
    if (m_selected >= index)
        ++m_selected;
    segmentsChanged();
}

void SegmentedControl::removeSegmentAtIndex(int index, bool)
{
    if (index < 0 || index >= numberOfSegments())
        return;
    m_segments.erase(m_segments.begin() + index);
    // Removing the selected segment leaves none selected; removing an earlier one shifts the
    // index, so 2 becomes 1 when segment 0 goes.
    if (m_selected == index)
        m_selected = NoSegment;
    else if (m_selected > index)
        --m_selected;
    segmentsChanged();
}

void SegmentedControl::removeAllSegments()
{
    m_segments.clear();
    m_selected = NoSegment;
    segmentsChanged();
}

void SegmentedControl::setTitleTextAttributes(TextAttributes attributes, ControlState state)
{
    m_titleAttributes[unsigned(state)] = std::move(attributes);
    segmentsChanged();
}

int SegmentedControl::segmentAtPoint(Point point) const
{
    if (m_segments.empty() || !bounds().contains(point))
        return NoSegment;
    double width = bounds().width() / double(m_segments.size());
    // With three segments over a width of 180, x 130 gives 130 / 60, cut to 2. The min keeps a
    // quotient that reaches the count, as at the right edge, in the last segment.
    return std::min(numberOfSegments() - 1, int(point.x / width));
}

void SegmentedControl::endTrackingWithTouch(Touch* touch)
{
    if (!touch || !isTouchInside())
        return;
    int segment = segmentAtPoint(touch->locationInView(this));
    // NoSegment counts as not enabled, so a touch that hits no segment stops here too. A momentary
    // control lets the same segment act again.
    if (!isEnabledForSegmentAtIndex(segment) || (segment == m_selected && !m_momentary))
        return;
    // The selection is set before the action goes out so that its handlers read the new index; a
    // momentary control drops it only after they have run.
    setSelectedSegmentIndex(segment);
    sendActionsForControlEvents(ControlEvent::ValueChanged);
    if (m_momentary)
        setSelectedSegmentIndex(NoSegment);
}

Color SegmentedControl::tintColor() const
{
    return m_tint.value_or(Color::systemTintColor());
}

void SegmentedControl::setTintColor(std::optional<Color> tint)
{
    m_tint = tint;
    segmentsChanged();
}

void SegmentedControl::layoutSubviews()
{
    // Labels belong to positions, not to particular segments: the surplus is dropped from the end,
    // missing ones are added, and the loop below writes everything afresh. After these two loops
    // both lists have the same length.
    while (m_labels.size() > m_segments.size()) {
        m_labels.back()->removeFromSuperview();
        m_labels.pop_back();
    }
    while (m_labels.size() < m_segments.size()) {
        m_labels.push_back(Label::create());
        m_labels.back()->setTextAlignment(TextAlignment::Center);
        addSubview(m_labels.back());
    }
    double width = m_segments.empty() ? 0 : bounds().width() / double(m_segments.size());
    for (size_t i = 0; i < m_segments.size(); ++i) {
        bool selected = int(i) == m_selected;
        // The count check keeps operator[] from adding empty entries to the map. A selected
        // segment without attributes of its own takes the defaults below, not those set for
        // Normal.
        auto attributes = m_titleAttributes.count(unsigned(selected ? ControlState::Selected : ControlState::Normal))
            ? m_titleAttributes[unsigned(selected ? ControlState::Selected : ControlState::Normal)]
            : TextAttributes {};
        m_labels[i]->setText(m_segments[i].title);
        m_labels[i]->setFont(attributes.font.value_or(Font::boldSystemFont(13)));
        Color colour = attributes.textColor.value_or(selected ? Color::whiteColor() : tintColor());
        m_labels[i]->setTextColor(colour);
        m_labels[i]->setHighlightedTextColor(colour);
        m_labels[i]->setHighlighted(selected);
        m_labels[i]->setFrame({ double(i) * width, 0, width, bounds().height() });
    }
}

// The platform's look from version 7: a hairline outline in the tint with rounded corners, the
// segments parted by lines of it, the chosen one filled with it; titles in the tint, white on the fill.
void SegmentedControl::draw(DrawingContext& context)
{
    // Besides having nothing to draw, an empty control would divide by zero below.
    if (m_segments.empty())
        return;
    constexpr double radius = 4;
    const Color tint = tintColor();
    // A stroke one wide is centred on its path, so the half-point inset keeps the outline wholly
    // inside the bounds.
    Rect outline = Rect { 0, 0, bounds().width(), bounds().height() }.insetBy(0.5, 0.5);
    double width = bounds().width() / double(m_segments.size());
    if (m_selected != NoSegment) {
        // The clip rounds the fill's corners in the first and last segments. Restoring the state
        // lifts it before the outline is stroked over the fill's edge.
        context.saveGState();
        context.clipToPath(Path::roundedRect(outline, radius));
        context.setFillColor(tint);
        context.fillRect({ double(m_selected) * width, 0, width, bounds().height() });
        context.restoreGState();
    }
    context.setStrokeColor(tint);
    context.setLineWidth(1);
    context.strokePath(Path::roundedRect(outline, radius));
    for (size_t i = 1; i < m_segments.size(); ++i)
        context.strokePath(Path::line({ double(i) * width, 0 }, { double(i) * width, bounds().height() }));
}

std::vector<std::string> SegmentedControl::debugAttributes() const
{
    auto words = Control::debugAttributes();
    words.insert(words.begin(), "selected=" + std::to_string(m_selected));
    return words;
}

} // namespace kit::ui
