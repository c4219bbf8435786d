/*
 * Paints a row of slots and lays buttons over them that only catch touches, since icons, labels
 * and values are all drawn in draw(). Slots 0 and 1 are charm and credibility, and the slots from
 * 2 on follow m_authAry. Drawing and buttons share slotX() and the top margin, which keeps them
 * aligned. setUserInfoDic() rebuilds m_authAry and asks for a redraw, while the buttons are
 * created once and their number depends only on m_isSelf.
 */
#include "Profile/HonorView.h"

#include "Extends/NSDictionary+Additions.h"

#include "kit/foundation/Format.h"
#include "kit/foundation/Localized.h"
#include "kit/media/Image.h"
#include "kit/media/TextMeasurer.h"
#include "kit/ui/Button.h"
#include "kit/ui/DrawingContext.h"

#include <cmath>

namespace zelmora {

namespace {

using kit::ui::Color;
using kit::ui::Image;

constexpr double kOwnTopMargin = 15;
constexpr double kOtherTopMargin = 10;
constexpr double kHonorButtonHeight = 65;
// Measured from the icon's top: with an icon 26 high, the label starts 7 points below it.
constexpr double kLabelOffset = 33;
constexpr double kSecondLineGap = 3;
constexpr double kArrowGap = 3;
constexpr kit::ui::Size kArrowSize { 6, 10 };
// Two value buttons plus one for each entry of kCertificateCodes, so a new code needs a higher
// count here. Another member's row has no certificate buttons.
constexpr std::size_t kOwnButtons = 5;
constexpr std::size_t kOtherButtons = 2;
// Stands in for a missing score. -1 is exact in both float and double, so the value survives the
// conversion and can be compared with !=.
constexpr double kHiddenScore = -1;

struct Certificate {
    const char* code;
    const char* icon;
    const char* labelKey;
    Color colour;
};

// Looked up by code, so the order here has no effect on the row; kCertificateCodes sets that.
const Certificate kCertificates[] = {
    { "2", "more_authIdentifty", "user_info_honor_id", Color::rgb255(227, 82, 83) },
    { "9", "more_authEdu", "user_info_honor_edu", Color::rgb255(48, 169, 111) },
    { "16", "more_authProperty", "user_info_honor_pro", Color::rgb255(193, 154, 92) },
};

const Certificate* certificate(const std::string& code)
{
    for (const auto& known : kCertificates) {
        if (code == known.code)
            return &known;
    }
    return nullptr;
}

} // namespace

std::shared_ptr<HonorView> HonorView::initWithFrame(kit::ui::Rect frame, kit::Value userInfoDic, bool isSelf)
{
    auto view = std::make_shared<HonorView>(Private {}, frame, std::move(userInfoDic), isSelf);
    // Runs after construction because the button closures need weakSelf(), which requires the
    // shared owner.
    view->createButtons();
    return view;
}

HonorView::HonorView(Private, kit::ui::Rect frame, kit::Value userInfoDic, bool isSelf)
    : View(frame)
    , m_honorIconTopMargin(isSelf ? kOwnTopMargin : kOtherTopMargin)
    , m_isSelf(isSelf)
{
    setBackgroundColor(Color::clear());
    // Reads m_isSelf to choose the certificates, so the initialisers above must have set it.
    setUserInfoDic(std::move(userInfoDic));
}

void HonorView::createButtons()
{
    const std::size_t count = m_isSelf ? kOwnButtons : kOtherButtons;
    for (std::size_t index = 0; index < count; ++index) {
        // Slots are 35 + 26 = 61 points apart, which puts the five buttons at x 25, 86, 147, 208
        // and 269.
        auto button = kit::ui::Button::create({ slotX(index), m_honorIconTopMargin, kIconSide, kHonorButtonHeight });
        if (index == 0) {
            m_charmBtn = button;
        } else if (index == 1) {
            m_trustBtn = button;
        } else {
            // The tag is an index into m_authAry: button 2 gets tag 0, which is code "9" in the
            // own row.
            const int tag = int(index) - 2;
            button->setTag(tag);
            button->addTarget(kit::ui::ControlEvent::TouchUpInside, [weak = weakSelf<HonorView>(), tag] {
                if (auto self = weak.lock())
                    self->cerAction(tag);
            });
        }
        addSubview(button);
    }
}

// Answers 0 both when "238" is missing and when it has no entry for the code.
int HonorView::certificateState(const std::string& code) const
{
    return getIntValueForKey(getDictionaryValueForKey(m_userInfoDic, "238", kit::Value::object()), code, 0);
}

void HonorView::setUserInfoDic(kit::Value userInfoDic)
{
    m_userInfoDic = std::move(userInfoDic);
    // Cleared first, or a second call would append the codes again. With states {"9": 2, "16": 1},
    // another member's row keeps only "9", while the own row keeps all three codes.
    m_authAry.clear();
    for (const char* code : kCertificateCodes) {
        if (m_isSelf || certificateState(code) == kCertified)
            m_authAry.emplace_back(code);
    }
    setNeedsDisplay();
}

void HonorView::cerAction(int tag)
{
    auto delegate = m_delegate.lock();
    // The negative test comes before the cast, which would turn -1 into a huge index.
    if (!delegate || tag < 0 || std::size_t(tag) >= m_authAry.size())
        return;
    const int state = certificateState(m_authAry[std::size_t(tag)]);
    // One number carries two meanings: state 2 is reported as 1002, while a certificate with state
    // 0 is reported by its tag, 0 to 2. The delegate has to tell the two ranges apart.
    delegate->honorView(*this, state != 0 ? 1000 + state : tag);
}

void HonorView::draw(kit::ui::DrawingContext& context)
{
    if (!m_userInfoDic.is_object())
        return;
    const auto charm = Color::rgb255(228, 158, 19);
    double top = drawSlot(context, 0, "userinfo_honor_value", "more_gift_charmvalueDesc", charm);
    // The top that drawSlot() returns depends on the measured label height, so the value line must
    // be drawn after it.
    drawValueWithArrow(context, 0, top, getWholeStringValueForKey(m_userInfoDic, "236", ""), charm);
    top = drawSlot(context, 1, "userinfo_honor_trust", "user_info_honor_trust", Color::rgb255(67, 151, 206));
    drawCredibility(context, top);
    for (std::size_t index = 0; index < m_authAry.size(); ++index)
        drawCertificate(context, index + 2, m_authAry[index]);
}

double HonorView::drawSlot(kit::ui::DrawingContext& context, std::size_t slot, const std::string& icon,
    const char* labelKey, const Color& colour) const
{
    const double x = slotX(slot);
    context.drawImage(Image::imageNamed(icon), { x, m_honorIconTopMargin, kIconSide, kIconSide });
    const auto font = kit::ui::Font::systemFont(11);
    const auto label = kit::localized(labelKey);
    const auto size = kit::ui::TextMeasurer::sizeOfText(label, font);
    const double labelTop = m_honorIconTopMargin + kLabelOffset;
    context.setFillColor(colour);
    // Centred on the icon, not on the slot's left edge: a label 40 wide in slot 0 starts at 25 +
    // 13 - 20 = 18.
    context.drawText(label, { x + kIconSide / 2 - size.width / 2, labelTop }, font);
    return labelTop + size.height + kSecondLineGap;
}

// An arrow points at a value: without one (a member whose charm value is not given) the line stays
// empty rather than showing an arrow under the label.
void HonorView::drawValueWithArrow(kit::ui::DrawingContext& context, std::size_t slot, double top,
    const std::string& value, const Color& colour) const
{
    if (value.empty())
        return;
    const auto font = kit::ui::Font::systemFont(12);
    const auto size = kit::ui::TextMeasurer::sizeOfText(value, font);
    // Value, gap and arrow are centred as one group. A value 21 wide in slot 0 makes a group of 21
    // + 3 + 6 = 30, so it starts at 38 - 15 = 23 and the arrow at 47.
    const double left = slotX(slot) + kIconSide / 2 - (size.width + kArrowGap + kArrowSize.width) / 2;
    context.setFillColor(colour);
    context.drawText(value, { left, top }, font);
    context.drawImage(Image::imageNamed("more_arrow"),
        { left + size.width + kArrowGap, top + (size.height - kArrowSize.height) / 2, kArrowSize.width, kArrowSize.height });
}

void HonorView::drawCredibility(kit::ui::DrawingContext& context, double top) const
{
    const double score = getFloatValueValueForKey(m_userInfoDic, "237", float(kHiddenScore));
    if (score != kHiddenScore) {
        // "%.f" prints no decimals, so 86.4 appears as 86.
        drawValueWithArrow(context, 1, top, kit::format("%.f", score), Color::rgb255(67, 151, 206));
        return;
    }
    // Without a score, a lock takes the place of the number and the arrow stays. The centre of
    // slot 1 is 86 + 13 = 99, so the lock is drawn at x 82 and the arrow at 103.
    const double centre = slotX(1) + kIconSide / 2;
    context.drawImageAtPoint(Image::imageNamed("userinfo_honor_lock"), { centre - 17, top - 5 });
    context.drawImage(Image::imageNamed("more_arrow"), { centre + 4, top + 3.5, kArrowSize.width, kArrowSize.height });
}

void HonorView::drawCertificate(kit::ui::DrawingContext& context, std::size_t slot, const std::string& code) const
{
    const auto* known = certificate(code);
    if (!known)
        return;
    // Only state 0 draws grey; any other state, 1 as well as 2, gets the coloured icon. The grey
    // picture's name is built from the code, so "16" needs an image called more_auth_16_gray.
    if (certificateState(code) == 0)
        drawSlot(context, slot, kit::format("more_auth_%@_gray", code), known->labelKey, Color::rgb255(120, 120, 120));
    else
        drawSlot(context, slot, known->icon, known->labelKey, known->colour);
}

} // namespace zelmora
