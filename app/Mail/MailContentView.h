#pragma once

// The body row of the mail reading screens: correspondent and time above the mail text. Two
// reduced looks: `noStamp` for a body held back until a stamp is spent (the owner puts its notice
// into the mail's content) and `noContract` for a fixed notice in place of the mail.

#include "kit/ui/View.h"

#include <memory>

namespace zelmora {

class Mail;

class MailContentView : public kit::ui::View {
public:
    static std::shared_ptr<MailContentView> initWithFrame(kit::ui::Rect frame, bool showNick);
    MailContentView(kit::ui::Rect frame, bool showNick);

    void setMail(std::shared_ptr<Mail> mail);
    void setHighlighted(bool highlighted);
    // Stored only: the owner sets them before the view is drawn.
    void setShowNickname(bool show) { m_showNickname = show; }
    void setNoStamp(bool noStamp) { m_noStamp = noStamp; }
    void setNoContract(bool noContract) { m_noContract = noContract; }

    void draw(kit::ui::DrawingContext& context) override;

private:
    void drawNoContract(kit::ui::DrawingContext& context) const;

    std::shared_ptr<Mail> m_mail;
    bool m_highlighted = false;
    bool m_showNickname = false;
    bool m_noStamp = false;
    bool m_noContract = false;
};

} // namespace zelmora
