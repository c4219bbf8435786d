/*
 * Draws the strip above a product table from an account dictionary, an expiry text and the header
 * type. The setters for the dictionary and the expiry text store their value and ask for a redraw,
 * and draw reads what is stored then. The service flags are the exception: they are looked up in
 * the signed-in member at drawing time, while hasService answers from the dictionary, so a change
 * to the member shows only at the next redraw.
 */
#include "Purchase/PurchaseHeaderView.h"

#include "Common/ShareData.h"
#include "Extends/NSDictionary+Additions.h"
#include "Modal/UserInfo.h"
#include "Purchase/PurchaseDrawing.h"

#include "kit/foundation/Format.h"
#include "kit/foundation/Localized.h"
#include "kit/media/Image.h"
#include "kit/media/TextMeasurer.h"
#include "kit/ui/DrawingContext.h"

namespace zelmora {

namespace {

constexpr double kFlagSize = 15;

bool memberHolds(int serviceId)
{
    auto member = ShareData::sharedInstance().curUserInfo();
    return member && member->hasService(serviceId);
}

} // namespace

std::shared_ptr<PurchaseHeaderView> PurchaseHeaderView::create(kit::ui::Rect frame, int type, bool addBool)
{
    return std::make_shared<PurchaseHeaderView>(frame, type, addBool);
}

kit::Value PurchaseHeaderView::accountDicWithStamps(const std::string& stamps)
{
    auto member = ShareData::sharedInstance().curUserInfo();
    // With nobody signed in the services are an empty array, so hasService finds nothing instead
    // of failing.
    return { { "stamp", stamps }, { "services", member ? member->arrayService : kit::Value::array() } };
}

PurchaseHeaderView::PurchaseHeaderView(kit::ui::Rect frame, int type, bool addBool)
    : View(frame)
    , m_type(type)
    , m_addBool(addBool)
{
    setBackgroundColor(kit::ui::Color::clear());
}

void PurchaseHeaderView::setAccountDic(kit::Value accountDic)
{
    m_accountDic = std::move(accountDic);
    setNeedsDisplay();
}

void PurchaseHeaderView::setStampNum(int num)
{
    setAccountDic(accountDicWithStamps(kit::format(kit::localized("buy_stamps_has_f").c_str(), num)));
}

void PurchaseHeaderView::setExpiry_time(std::string expiryTime)
{
    m_expiryTime = std::move(expiryTime);
    setNeedsDisplay();
}

bool PurchaseHeaderView::hasService(int serviceId) const
{
    for (const auto& held : getArrayValueForKey(m_accountDic, "services", kit::Value::array())) {
        // Only integers count: an entry holding the text "38" does not match service 38.
        if (held.is_number_integer() && kit::longLongValue(held) == serviceId)
            return true;
    }
    return false;
}

void PurchaseHeaderView::draw(kit::ui::DrawingContext& context)
{
    double width = bounds().width();
    // This strip is painted before the header background because the two overlap: it covers y 44
    // to 71 and the background 0 to 51, so the background lies over its top 7 points.
    if (!m_expiryTime.empty() && m_type != kStampHeader) {
        context.drawImage(kit::ui::Image::imageNamed("account_section_header1"), { 0, 44, width, 27 });
        context.setFillColor(kit::ui::Color::rgb255(168, 141, 72));
        context.drawText(kit::format(kit::localized("account_service_left_format").c_str(), m_expiryTime),
            kit::ui::Point { 28, 50 }, kit::ui::Font::systemFont(12));
    }
    context.drawImage(PurchaseDrawing::stretchedImage("purchase_header_bg"), { 0, 0, width, 51 });
    context.setFillColor(kit::ui::Color::black());
    const auto titleFont = kit::ui::Font::boldSystemFont(15);
    if (m_type == kStampHeader) {
        context.drawText(getStringValueForKey(m_accountDic, "stamp", ""), kit::ui::Point { 60, 10 }, 300, titleFont,
            kit::ui::LineBreakMode::TruncatingHead);
        return;
    }
    auto drawn = context.drawText(kit::localized("buy_detail_header"), kit::ui::Point { 60, 10 }, 300, titleFont,
        kit::ui::LineBreakMode::TruncatingHead);
    // The text starts at 60, so adding 70 leaves a gap of 10: a title 80 wide puts the first flag
    // at 150.
    drawServiceFlags(context, drawn.width + 70);
}

void PurchaseHeaderView::drawServiceFlags(kit::ui::DrawingContext& context, double x)
{
    // The flags held come first, then the grey ones, each in the table's order.
    for (bool held : { true, false }) {
        for (const auto& flag : PurchaseDrawing::serviceFlags()) {
            // A member holding 40 and 41 sees diamond and mailsend in colour, then preferential,
            // mailread, silver and golden in grey. Each flag is drawn in exactly one of the two
            // passes.
            if (memberHolds(flag.serviceId) != held)
                continue;
            std::string name = held ? flag.image : std::string(flag.image) + "_g";
            context.drawImage(kit::ui::Image::imageNamed(name), { x, 12, kFlagSize, kFlagSize });
            // x runs on across both passes, so the grey flags follow the coloured ones directly;
            // 20 is the flag's 15 plus a gap of 5.
            x += 20;
        }
    }
}

} // namespace zelmora
