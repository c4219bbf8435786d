#pragma once

// The table cell of one activity item: the drawn item view fills its content and follows its size.
// The row kind is fixed when the cell is made; received-gift rows (kind 7) also carry a give-a-gift
// and a write-mail button near the right edge. FIXME: those buttons do nothing yet; the activity
// feed makes no gift rows.

#include "kit/ui/IndexPath.h"
#include "kit/ui/TableViewCell.h"

#include <cstdint>
#include <memory>
#include <string>

namespace zelmora {

class FocusInfo;
class FocusInfoView;

class FocusInfoCell final : public kit::ui::TableViewCell {
    struct Private {
        explicit Private() = default;
    };

public:
    static std::shared_ptr<FocusInfoCell> initWithStyle(kit::ui::TableViewCellStyle style, std::string reuseIdentifier,
        int32_t withType);
    FocusInfoCell(Private, kit::ui::TableViewCellStyle style, std::string reuseIdentifier);

    void setFocusInfo(std::shared_ptr<FocusInfo> item);
    void setIndexPath(kit::ui::IndexPath indexPath);
    std::shared_ptr<FocusInfoView> focusInfoView() const { return m_focusInfoView.lock(); }

    void setNeedsDisplayGif();
    void setHighlighted(bool highlighted, bool animated = false) override;
    void draw(kit::ui::DrawingContext& context) override;
    void creatLayout();

private:
    void addGiftButtons();

    std::weak_ptr<FocusInfoView> m_focusInfoView; // Owned by the content view.
};

} // namespace zelmora
