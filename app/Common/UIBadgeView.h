#pragma once

// A glossy rounded count badge. It follows the table cell it sits in: while that cell is
// highlighted or selected it takes its highlighted colour.

#include "kit/graphics/Color.h"
#include "kit/graphics/Font.h"
#include "kit/ui/View.h"

#include <memory>
#include <optional>
#include <string>

namespace kit::ui {
class TableViewCell;
}

namespace zelmora {

class UIBadgeView : public kit::ui::View {
public:
    static std::shared_ptr<UIBadgeView> create(kit::ui::Rect frame = {});
    explicit UIBadgeView(kit::ui::Rect frame = {});

    const std::optional<std::string>& badgeString() const { return m_badgeString; }
    void setBadgeString(std::optional<std::string> text);
    void setShadowEnabled(bool enabled);
    void setFont(kit::ui::Font font) { m_font = std::move(font); }
    const std::optional<kit::ui::Color>& badgeColor() const { return m_badgeColor; }
    void setBadgeColor(std::optional<kit::ui::Color> color) { m_badgeColor = std::move(color); }
    void setBadgeColorHighlighted(std::optional<kit::ui::Color> color) { m_badgeColorHighlighted = std::move(color); }
    void setParent(std::weak_ptr<kit::ui::TableViewCell> cell) { m_parent = std::move(cell); }
    // The badge is drawn at the left of its bounds; centred, a badge whose bounds are centred on a
    // point (the line between two segments) sits on that point whatever its count's width.
    void setCentred(bool centred);
    // Where the badge's capsule is drawn, in the view's bounds.
    kit::ui::Rect capsuleFrame() const;

    void draw(kit::ui::DrawingContext& context) override;

private:
    kit::ui::Color fillColor() const;
    void drawGloss(kit::ui::DrawingContext& context, double capsuleWidth) const;

    std::optional<std::string> m_badgeString;
    kit::ui::Font m_font = kit::ui::Font::boldSystemFont(14);
    std::optional<kit::ui::Color> m_badgeColor;
    std::optional<kit::ui::Color> m_badgeColorHighlighted;
    std::weak_ptr<kit::ui::TableViewCell> m_parent;
    bool m_shadowEnabled = false;
    bool m_centred = false;
};

} // namespace zelmora
