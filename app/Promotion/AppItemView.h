#pragma once

// The drawn content of one recommended application's row: its icon (a placeholder until it has
// loaded), its name in bold and its short description after the name.

#include "Promotion/AppInfo.h"

#include "kit/ui/View.h"

#include <memory>

namespace zelmora {

class AppItemView final : public kit::ui::View {
public:
    static std::shared_ptr<AppItemView> create(kit::ui::Rect frame);
    explicit AppItemView(kit::ui::Rect frame) : View(frame) { }

    void setInfo(std::shared_ptr<AppInfo> info);
    void setHighlighted(bool highlighted);

    void draw(kit::ui::DrawingContext& context) override;

private:
    std::shared_ptr<AppInfo> m_info;
    bool m_highlighted = false;
};

} // namespace zelmora
