#include "Mail/MailContentView.h"

#include "Common/ShareData.h"
#include "Mail/MailInfoView.h"
#include "Modal/Mail.h"
#include "kit/foundation/Localized.h"
#include "kit/media/Image.h"
#include "kit/ui/Device.h"
#include "kit/ui/DrawingContext.h"

namespace zelmora {

using kit::ui::Color;
using kit::ui::Font;
using kit::ui::Image;
using kit::ui::LineBreakMode;
using kit::ui::Point;
using kit::ui::Rect;

namespace {

constexpr double kPadExtraIndent = 35;

Color noticeColor()
{
    return Color::rgb255(181, 137, 137);
}

} // namespace

std::shared_ptr<MailContentView> MailContentView::initWithFrame(Rect frame, bool showNick)
{
    return std::make_shared<MailContentView>(frame, showNick);
}

MailContentView::MailContentView(Rect frame, bool showNick)
    : View(frame)
    , m_showNickname(showNick)
{
    setOpaque(true);
    setBackgroundColor(Color::clear());
}

void MailContentView::setMail(std::shared_ptr<Mail> mail)
{
    m_mail = std::move(mail);
    setNeedsDisplay();
}

void MailContentView::setHighlighted(bool highlighted)
{
    if (highlighted == m_highlighted)
        return;
    m_highlighted = highlighted;
    setNeedsDisplay();
}

void MailContentView::drawNoContract(kit::ui::DrawingContext& context) const
{
    context.drawImage(Image::imageNamed("more_list_light.png"), { 30, 12, 23, 27 });
    context.setFillColor(noticeColor());
    context.drawText(kit::localized("more_mail_nocontract_mailcontent"), Rect { 72, 16, 240, 28 },
        Font::systemFont(12));
}

void MailContentView::draw(kit::ui::DrawingContext& context)
{
    if (m_noContract)
        return drawNoContract(context);
    if (!m_mail)
        return;
    Mail& mail = *m_mail;
    Color nameColor = mail.from_uid == ShareData::sharedInstance().currentUid() ? Color::rgb255(3, 85, 158)
                                                                                : Color::rgb255(186, 0, 46);
    Color timeColor = Color::rgb255(120, 120, 120);
    Color bodyColor = Color::rgb255(51, 51, 51);
    if (m_highlighted) {
        nameColor = timeColor = bodyColor = Color::whiteColor();
    } else if (m_noStamp) {
        nameColor = timeColor = Color::clear();
        bodyColor = noticeColor();
    }
    Rect box = bounds();
    double indent = box.x() + 24 + (kit::ui::isPad() ? kPadExtraIndent : 0);
    double width = box.width() - 2 * indent;
    std::string time = MailInfoView::newTimeString(mail.send_time_string);
    if (m_showNickname) {
        context.setFillColor(nameColor);
        context.drawText(mail.user_info_nickname, Point { indent, 10 }, width, Font::boldSystemFont(16), 14, nullptr,
            LineBreakMode::TruncatingTail);
        context.setFillColor(timeColor);
        context.drawText(time, Point { width - 90, 10 }, 100, Font::systemFont(14), 12, nullptr,
            LineBreakMode::TruncatingTail);
    } else {
        context.setFillColor(timeColor);
        context.drawText(time, Point { width - 90, 5 }, 100, Font::systemFont(14), 12, nullptr,
            LineBreakMode::TruncatingTail);
    }
    context.setFillColor(bodyColor);
    if (m_noStamp) {
        context.drawImage(Image::imageNamed("more_list_light.png"), { 35, 2, 23, 27 });
        context.drawText(mail.content, Rect { 72, 7, 240, 14 }, Font::systemFont(12));
        return;
    }
    context.drawText(mail.content, Rect { indent, 37, double(mail.width), double(mail.height()) },
        Font::systemFont(16));
}

} // namespace zelmora
