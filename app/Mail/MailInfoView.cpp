/*
 * Draws one row of a mail box list straight into the drawing context, with no subviews. setMail()
 * and setHighlighted() store their value and ask for a redraw; draw() then reads the Mail and
 * chooses texts, colours and images from its codes. The helpers that map a code to an image name
 * return null for a code without an image, and draw() skips that image. The relative time is
 * worked out anew in each draw, so a row left on screen keeps its old text until something redraws
 * it.
 */
#include "Mail/MailInfoView.h"

#include "Modal/Mail.h"
#include "kit/foundation/Date.h"
#include "kit/foundation/DateFormatter.h"
#include "kit/foundation/Format.h"
#include "kit/foundation/Localized.h"
#include "kit/media/Image.h"
#include "kit/media/TextMeasurer.h"
#include "kit/ui/Device.h"
#include "kit/ui/DrawingContext.h"

#include <algorithm>
#include <cmath>

namespace zelmora {

using kit::ui::Color;
using kit::ui::Font;
using kit::ui::Image;
using kit::ui::LineBreakMode;
using kit::ui::Rect;

namespace {

constexpr double kHour = 3600;
constexpr double kMailInfoNameWidth = 200;
constexpr double kNameHeight = 22;

Font mailNameFont()
{
    return Font::boldSystemFont(17);
}

// Code 2 has no flag here because draw() marks it with the stamp image instead.
const char* senderFlag(uint32_t rudeType)
{
    switch (rudeType) {
    case 3:
        return "flag_zshy";
    case 4:
        return "flag_fxby";
    case 5:
        return "flag_gjhy";
    case 9:
        return "flag_ad";
    default:
        return nullptr;
    }
}

const char* readStateImage(uint32_t toStatus)
{
    switch (toStatus) {
    case 0:
        return "mail_unread";
    case 1:
        return "mail_read";
    case 2:
        return "mail_reply";
    default:
        return nullptr;
    }
}

// Non-zero read_free counts as free, which includes the UINT32_MAX that MailPageReply::readMail()
// gives admin mail. A free mail with an empty summary still falls back to the sender's details.
std::string secondLine(const Mail& mail)
{
    if (mail.read_free != 0 && !mail.summary.empty())
        return kit::format(kit::localized("mail_summary_line").c_str(), mail.summary);
    return mail.user_info_detail;
}

} // namespace

std::shared_ptr<MailInfoView> MailInfoView::initWithFrame(Rect frame)
{
    return std::make_shared<MailInfoView>(frame);
}

MailInfoView::MailInfoView(Rect frame)
    : View(frame)
    , m_leftMargin(kit::ui::isPad() ? 25 : 15)
{
    setOpaque(true);
    setBackgroundColor(Color::clear());
}

void MailInfoView::setMail(std::shared_ptr<Mail> mail)
{
    m_mail = std::move(mail);
    // Redraws even for the same object, because the list shares its Mail objects with the row and
    // changes them in place.
    setNeedsDisplay();
}

void MailInfoView::setHighlighted(bool highlighted)
{
    if (highlighted == m_highlighted)
        return;
    m_highlighted = highlighted;
    setNeedsDisplay();
}

void MailInfoView::layoutSubviews()
{
    View::layoutSubviews();
    // The time, stamp and read state are placed from the right edge, so a new width needs a new
    // drawing.
    setNeedsDisplay();
}

std::string MailInfoView::newTimeString(const std::string& sendTime)
{
    if (sendTime.empty())
        return {};
    kit::DateFormatter reader("yyyy-MM-dd HH:mm");
    auto sent = reader.dateFromString(sendTime);
    if (!sent)
        return {};
    auto now = kit::Date::now();
    double age = std::max(0.0, now.timeIntervalSince(*sent));
    if (age < kHour) {
        // Rounds down: 3570 seconds give 59 minutes, and 45 seconds give 0, the "just now" text.
        int minutes = int(age / 60);
        return minutes == 0 ? kit::localized("mail_time_just_now")
                            : kit::format(kit::localized("mail_time_minutes_ago").c_str(), minutes);
    }
    kit::DateFormatter day("yyyy-MM-dd");
    // Compares calendar days, not hours: a mail sent at 23:30 and seen at 00:45 is 75 minutes old
    // but already gets the form with the date.
    if (day.stringFromDate(*sent) == day.stringFromDate(now))
        return kit::format(kit::localized("mail_time_today").c_str(),
            kit::DateFormatter("HH:mm").stringFromDate(*sent));
    return kit::DateFormatter("MM-dd HH:mm").stringFromDate(*sent);
}

void MailInfoView::draw(kit::ui::DrawingContext& context)
{
    if (!m_mail)
        return;
    const Mail& mail = *m_mail;
    double width = bounds().width();
    double left = m_leftMargin;
    Color dark = m_highlighted ? Color::whiteColor() : Color::rgb255(51, 51, 51);
    Color light = m_highlighted ? Color::whiteColor() : Color::rgb255(101, 101, 101);

    if (mail.rude_type == 2)
        context.drawImage(Image::imageNamed("mail_has_stamp"), { width - 86, 0, 76, 38 });
    context.setFillColor(light);
    context.drawText(secondLine(mail), Rect { left, 40, width - left, 21 }, Font::systemFont(12),
        LineBreakMode::TruncatingTail);
    context.drawText(newTimeString(mail.send_time_string), Rect { width - 75 - left, 22, 62, 21 }, Font::systemFont(11),
        LineBreakMode::TruncatingTail, kit::ui::TextAlignment::Right);
    context.setFillColor(dark);
    context.drawText(mail.user_info_nickname, Rect { left, 13, kMailInfoNameWidth, kNameHeight }, mailNameFont(),
        LineBreakMode::TruncatingTail);
    if (const char* flag = senderFlag(mail.rude_type)) {
        // The flag follows the nickname as drawn, so it is measured with the same font and limit.
        // With a margin of 15, a name 80 wide puts the flag at 103, and a cut-off name puts it at
        // 223 at most.
        auto nameSize = kit::ui::TextMeasurer::sizeOfText(mail.user_info_nickname, mailNameFont(),
            { kMailInfoNameWidth, kNameHeight }, LineBreakMode::TruncatingTail);
        context.drawImage(Image::imageNamed(flag),
            { std::min(nameSize.width, kMailInfoNameWidth) + left + 8, 18, 15, 15 });
    }
    if (const char* state = readStateImage(mail.to_status))
        context.drawImage(Image::imageNamed(state), { width - 10 - left, 20, 18, 18 });
}

} // namespace zelmora
