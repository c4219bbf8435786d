/*
 * Paints an account row whose kind, given to setType, decides the button's place and titles, the
 * picture and the texts. setType updates the button at once and asks for a redraw; draw later
 * branches on the stored kind and reads the other fields as they are by then. Since setType is
 * also where m_hiddenBtn reaches the button, that field has to be set before it.
 */
#include "Purchase/MyAccountCellView.h"

#include "Purchase/AccountDrawing.h"

#include "kit/foundation/Format.h"
#include "kit/foundation/Localized.h"
#include "kit/media/Image.h"
#include "kit/media/TextMeasurer.h"
#include "kit/ui/Button.h"
#include "kit/ui/DrawingContext.h"

namespace zelmora {

namespace {

constexpr double kMyAccountPictureSide = 64;
constexpr double kMyAccountTextX = 75;

const kit::ui::Color& dark()
{
    static const kit::ui::Color color = kit::ui::Color::rgb255(51, 51, 51);
    return color;
}

// A missing picture counts as 0 by 0, so the layout goes on without it.
kit::ui::Size sizeOf(const std::shared_ptr<kit::ui::Image>& image) { return image ? image->size() : kit::ui::Size {}; }

} // namespace

std::shared_ptr<MyAccountCellView> MyAccountCellView::create(kit::ui::Rect frame)
{
    auto view = std::make_shared<MyAccountCellView>(Private {}, frame);
    view->addSubview(view->m_actionBtn);
    return view;
}

MyAccountCellView::MyAccountCellView(Private, kit::ui::Rect frame)
    : View(frame)
    , m_actionBtn(AccountDrawing::actionButton(frame.width(), frame.height()))
{
    setBackgroundColor(kit::ui::Color::whiteColor());
}

void MyAccountCellView::setType(int type)
{
    m_type = type;
    m_actionBtn->setTag(type);
    m_actionBtn->setHidden(m_hiddenBtn);
    double width = bounds().width();
    kit::ui::Point origin { width - 102, (bounds().height() - AccountDrawing::kButtonHeight) / 2 };
    // Without a service the button moves to the middle, below the tip: in a row 320 wide it starts
    // at (115, 40).
    if (type == kNoService)
        origin = { (width - AccountDrawing::kButtonWidth) / 2, 40 };
    // Written for each kind, so a view that last showed the centred button gets it back on the
    // right.
    m_actionBtn->setFrame({ origin.x, origin.y, AccountDrawing::kButtonWidth, AccountDrawing::kButtonHeight });
    std::string title = kit::localized(kit::format("account_type_%d_action", type));
    if (type == kGifts)
        title = kit::localized("account_buygift");
    else if (type == kNoService)
        title = kit::localized("account_buyservice");
    m_actionBtn->setTitle(title);
    // The disabled title follows the kind's number even for the two kinds whose normal title is
    // replaced above.
    m_actionBtn->setTitle(kit::localized(kit::format("account_type_%d_action_disable", type)), kit::ui::ControlState::Disabled);
    setNeedsDisplay();
}

std::string MyAccountCellView::pictureName() const
{
    switch (m_type) {
    case kStamps: return "account_stamp_normal";
    case kReadMailStamps: return "account_stamp_read";
    // The product's type completes the name: a type "gold" would give "purchase_gold".
    case kService: return kit::format("purchase_%@", m_dict ? m_dict->type : "");
    case kGifts: return "account_gift_icon";
    }
    return {};
}

void MyAccountCellView::draw(kit::ui::DrawingContext& context)
{
    double height = bounds().height();
    // Drawn before the kinds part ways, so any of them can have the line. It stops 7 short of both
    // edges: 306 long in a row 320 wide.
    if (m_haveLine)
        context.drawImage(kit::ui::Image::imageNamed("line"), { 7, height - 1, bounds().width() - 14, 1 });
    // Returns before the picture, since this kind draws its own heart and tip instead.
    if (m_type == kNoService)
        return drawNoService(context);
    context.drawImage(kit::ui::Image::imageNamed(pictureName()),
        { 7, (height - kMyAccountPictureSide) / 2, kMyAccountPictureSide, kMyAccountPictureSide });
    if (m_type == kStamps || m_type == kReadMailStamps)
        return drawCount(context);
    // Without m_dict there is no name or expiry to show, and the row keeps just its picture.
    if (m_type == kService && m_dict)
        return drawNameAndLine(context, m_dict->serviceName, m_dict->expiryAndBalanceLine());
    if (m_type == kGifts) {
        drawNameAndLine(context, kit::localized("more_gift_mygift"),
            kit::format(kit::localized("account_gift_left_format").c_str(), m_accountLeftStr));
    }
}

void MyAccountCellView::drawCount(kit::ui::DrawingContext& context)
{
    auto font = kit::ui::Font::boldSystemFont(15);
    double y = (bounds().height() - kit::ui::TextMeasurer::lineHeight(font)) / 2;
    context.setFillColor(dark());
    // Each part starts where the one before ended, by the width drawText returns. With a label 60
    // wide and a count 20 wide, the count starts at 75 + 60 = 135 and the unit at 155.
    double x = kMyAccountTextX
        + context
              .drawText(kit::localized(kit::format("account_type_%d", m_type)), kit::ui::Point { kMyAccountTextX, y },
                  font)
              .width;
    // The fill colour stays in the context until changed, so only the count is red and the dark
    // colour has to be set again after it.
    context.setFillColor(kit::ui::Color::rgb255(177, 0, 44));
    x += context.drawText(m_accountLeftStr, kit::ui::Point { x, y }, font).width;
    context.setFillColor(dark());
    x += context.drawText(kit::localized("account_number_zhang"), kit::ui::Point { x, y }, font).width;
    context.drawImage(kit::ui::Image::imageNamed("account_tip2"), { x + 5, (bounds().height() - 16) / 2, 16, 16 });
}

void MyAccountCellView::drawNameAndLine(kit::ui::DrawingContext& context, const std::string& name, const std::string& line)
{
    context.setFillColor(dark());
    // The width is kept to place the tip mark after the name: a name 40 wide puts it at 75 + 40 +
    // 5 = 120.
    double nameWidth =
        context.drawText(name, kit::ui::Point { kMyAccountTextX, 19 }, kit::ui::Font::boldSystemFont(15)).width;
    context.setFillColor(kit::ui::Color::rgb255(101, 101, 101));
    context.drawText(line, kit::ui::Point { kMyAccountTextX, 49 }, kit::ui::Font::systemFont(12));
    context.drawImage(kit::ui::Image::imageNamed("account_tip2"), { kMyAccountTextX + nameWidth + 5, 21, 16, 16 });
}

void MyAccountCellView::drawNoService(kit::ui::DrawingContext& context)
{
    auto heart = kit::ui::Image::imageNamed("account_heart");
    auto heartSize = sizeOf(heart);
    auto font = kit::ui::Font::systemFont(14);
    std::string tip = kit::localized("account_noservice_tip");
    double tipWidth = kit::ui::TextMeasurer::widthOfText(tip, font);
    // Heart, gap of 7 and tip are centred as one block. With a width of 320, a heart 16 wide and a
    // tip of 137, it starts at (320 - 16 - 7 - 137) / 2 = 80, and the text at 103.
    double x = (bounds().width() - heartSize.width - 7 - tipWidth) / 2;
    context.drawImage(heart, { x, 10, heartSize.width, heartSize.height });
    context.setFillColor(kit::ui::Color::rgb255(181, 137, 137));
    context.drawText(tip, kit::ui::Point { x + heartSize.width + 7, 11 }, font);
}

} // namespace zelmora
