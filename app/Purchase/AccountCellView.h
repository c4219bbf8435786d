#pragma once

// One drawn row of the account centre: the product's picture (a grey box with the logo until it
// has one), the first line with its colour markup and the tip mark after it, up to two smaller
// lines, and the action button that tells the delegate.

#include "Purchase/AccountCellViewDelegate.h"
#include "Purchase/AccountRowModel.h"

#include "kit/graphics/Color.h"
#include "kit/graphics/Font.h"
#include "kit/ui/View.h"

#include <memory>
#include <string_view>

namespace kit::ui {
class Button;
}

namespace zelmora {

class AccountCellView final : public kit::ui::View {
    struct Private {
        explicit Private() = default;
    };

public:
    static std::shared_ptr<AccountCellView> initWithFrame(kit::ui::Rect frame, std::shared_ptr<AccountRowModel> rowModel);
    AccountCellView(Private, kit::ui::Rect frame);

    // Keeps the model, refreshes the button and redraws.
    void setRowModel(std::shared_ptr<AccountRowModel> rowModel);
    const std::shared_ptr<AccountRowModel>& rowModel() const { return m_rowModel; }
    void setDelegate(std::weak_ptr<AccountCellViewDelegate> delegate) { m_delegate = std::move(delegate); }
    // Enabled; hidden without a title.
    void setBtnTitle();
    void btnAction();

    void draw(kit::ui::DrawingContext& context) override;
    // Draws one marked-up line with its top left at (x, y); answers the x where it ends.
    static double drawText(kit::ui::DrawingContext& context, std::string_view text, const kit::ui::Color& color,
        const kit::ui::Font& font, double x, double y);

private:
    void drawPicture(kit::ui::DrawingContext& context);

    std::shared_ptr<AccountRowModel> m_rowModel;
    std::shared_ptr<kit::ui::Button> m_actionBtn;
    std::weak_ptr<AccountCellViewDelegate> m_delegate;
};

} // namespace zelmora
