/*
 * Draws one account row (picture, title, tip icon and up to two grey lines) and shows its action
 * button. setRowModel() is the single entry for new content: it updates the button, a real
 * subview, and asks for a redraw, after which draw() paints the rest straight from the model.
 * Button taps go to the delegate.
 */
#include "Purchase/AccountCellView.h"

#include "Purchase/AccountDrawing.h"
#include "Purchase/AccountMarkup.h"

#include "kit/media/Image.h"
#include "kit/media/Path.h"
#include "kit/ui/Button.h"
#include "kit/ui/DrawingContext.h"
#include "kit/ui/TextFramesetter.h"

namespace zelmora {

namespace {

constexpr double kAccountCellPictureSide = 64;
// The picture ends at 7 + 64 = 71, which leaves 4 points before the text.
constexpr double kAccountCellTextX = 75;

} // namespace

std::shared_ptr<AccountCellView> AccountCellView::initWithFrame(kit::ui::Rect frame,
    std::shared_ptr<AccountRowModel> rowModel)
{
    auto view = std::make_shared<AccountCellView>(Private {}, frame);
    view->addSubview(view->m_actionBtn);
    // The view owns the button, so the handler holds the view weakly to avoid a cycle.
    view->m_actionBtn->addTarget(kit::ui::ControlEvent::TouchUpInside, [weak = view->weakSelf<AccountCellView>()] {
        if (auto self = weak.lock())
            self->btnAction();
    });
    view->setRowModel(std::move(rowModel));
    return view;
}

AccountCellView::AccountCellView(Private, kit::ui::Rect frame)
    : View(frame)
    , m_actionBtn(AccountDrawing::actionButton(frame.width(), frame.height()))
{
    setBackgroundColor(kit::ui::Color::clear());
}

void AccountCellView::setRowModel(std::shared_ptr<AccountRowModel> rowModel)
{
    // Null is allowed: the button is hidden and draw() paints nothing.
    m_rowModel = std::move(rowModel);
    setBtnTitle();
    setNeedsDisplay();
}

void AccountCellView::setBtnTitle()
{
    // Enabled again for each model, so a button disabled for an earlier row doesn't stay so.
    m_actionBtn->setEnabled(true);
    bool hasTitle = m_rowModel && !m_rowModel->btnTitle.empty();
    m_actionBtn->setHidden(!hasTitle);
    if (hasTitle)
        m_actionBtn->setTitle(m_rowModel->btnTitle);
}

void AccountCellView::btnAction()
{
    if (auto delegate = m_delegate.lock())
        delegate->accountCellViewGo(*this);
}

// Draws one line with its top y points below the view's top edge and returns its right edge, which
// draw() uses to place the tip icon.
double AccountCellView::drawText(kit::ui::DrawingContext& context, std::string_view text, const kit::ui::Color& color,
    const kit::ui::Font& font, double x, double y)
{
    kit::ui::TextFramesetter framesetter(AccountMarkup::attributedLine(text, font, color));
    auto size = framesetter.suggestFrameSize({ 0, 0 });
    double height = context.bounds().height();
    context.saveGState();
    // Text frames are laid out with y pointing up.
    context.translateCTM(0, height);
    context.scaleCTM(1, -1);
    framesetter.createFrame({ x, height - y - size.height, size.width, size.height }).draw(context);
    context.restoreGState();
    return x + size.width;
}

void AccountCellView::draw(kit::ui::DrawingContext& context)
{
    if (!m_rowModel)
        return;
    drawPicture(context);
    const auto& row = *m_rowModel;
    // The title moves up to make room: 12 above an added line at 35, 18 when there is just the
    // line at 55, and 32 when it stands alone.
    double y = !row.textAdd.empty() ? 12 : !row.textDe.empty() ? 18 : 32;
    double end = drawText(context, row.text, kit::ui::Color::rgb255(51, 51, 51), kit::ui::Font::boldSystemFont(15),
        kAccountCellTextX, y);
    context.drawImage(kit::ui::Image::imageNamed("account_tip2"), { end + 5, y + 1, 16, 16 });
    auto small = kit::ui::Font::systemFont(12);
    auto grey = kit::ui::Color::rgb255(101, 101, 101);
    if (!row.textAdd.empty())
        drawText(context, row.textAdd, grey, small, kAccountCellTextX, 35);
    if (!row.textDe.empty())
        drawText(context, row.textDe, grey, small, kAccountCellTextX, 55);
}

void AccountCellView::drawPicture(kit::ui::DrawingContext& context)
{
    // Centred vertically: a row 90 high puts the picture at y = 13.
    kit::ui::Rect box { 7, (bounds().height() - kAccountCellPictureSide) / 2, kAccountCellPictureSide,
        kAccountCellPictureSide };
    if (const auto& image = m_rowModel->product->image)
        return context.drawImage(image, box);
    context.setFillColor(kit::ui::Color::rgb255(226, 226, 226));
    context.fillPath(kit::ui::Path::roundedRect(box.insetBy(5, 5), 5));
    // Centred on the grey tile: (64 - 21) / 2 = 21.5 down, and 14 + 25 = 39 across, the same as 7
    // + 32.
    context.drawImage(kit::ui::Image::imageNamed("product_logo"), { 14, box.y() + 21.5, 50, 21 });
}

} // namespace zelmora
