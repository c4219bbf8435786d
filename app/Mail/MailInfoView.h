#pragma once

// The row of a mail box list, drawn in one pass: correspondent, second line (the summary of a mail
// free to read, otherwise the sender's details), the relative time, the stamp mark, the sender's
// flag after the nickname and the read state.

#include "kit/ui/View.h"

#include <memory>
#include <string>

namespace zelmora {

class Mail;

class MailInfoView : public kit::ui::View {
public:
    static std::shared_ptr<MailInfoView> initWithFrame(kit::ui::Rect frame);
    explicit MailInfoView(kit::ui::Rect frame);

    void setMail(std::shared_ptr<Mail> mail);
    void setHighlighted(bool highlighted);

    // "mail_time_just_now" under a minute (and for a time still to come), "mail_time_minutes_ago"
    // under an hour, "mail_time_today" with "HH:mm" earlier today, "MM-dd HH:mm" before; the text is
    // read as "yyyy-MM-dd HH:mm" in local time.
    static std::string newTimeString(const std::string& sendTime);

    void layoutSubviews() override;
    void draw(kit::ui::DrawingContext& context) override;

private:
    std::shared_ptr<Mail> m_mail;
    bool m_highlighted = false;
    unsigned m_leftMargin = 15;
};

} // namespace zelmora
