#pragma once

// The foot of the mail compose screen, 44 points high: the action bar (voice, add template,
// templates, example phrases: a quarter of the width each, icon above a bold title) and, in its
// place while the member records, the record panel (a return button and the press-and-hold record
// button).

#include "kit/ui/View.h"

#include <memory>

namespace kit::ui {
class Button;
class ImageView;
} // namespace kit::ui

namespace zelmora {

class MailWriteFootBar final : public kit::ui::View {
    struct Private {
        explicit Private() = default;
    };

public:
    static constexpr double kHeight = 44;

    static std::shared_ptr<MailWriteFootBar> create(double width);
    MailWriteFootBar(Private, double width);

    // The action bar, or the record panel in its place.
    void showActionBar(bool shown);

    const std::shared_ptr<kit::ui::Button>& voiceButton() const { return m_voiceButton; }
    const std::shared_ptr<kit::ui::Button>& addTemplateButton() const { return m_addTemplateButton; }
    const std::shared_ptr<kit::ui::Button>& templatesButton() const { return m_templatesButton; }
    const std::shared_ptr<kit::ui::Button>& exampleButton() const { return m_exampleButton; }
    const std::shared_ptr<kit::ui::Button>& returnButton() const { return m_returnButton; }
    const std::shared_ptr<kit::ui::Button>& recordButton() const { return m_recordButton; }

private:
    void buildActionBar(double width);
    void buildRecordPanel(double width);
    std::shared_ptr<kit::ui::Button> actionButton(int index, double width, const char* titleKey, const char* icon);

    std::shared_ptr<kit::ui::ImageView> m_actionBar;
    std::shared_ptr<kit::ui::ImageView> m_recordPanel;
    std::shared_ptr<kit::ui::Button> m_voiceButton;
    std::shared_ptr<kit::ui::Button> m_addTemplateButton;
    std::shared_ptr<kit::ui::Button> m_templatesButton;
    std::shared_ptr<kit::ui::Button> m_exampleButton;
    std::shared_ptr<kit::ui::Button> m_returnButton;
    std::shared_ptr<kit::ui::Button> m_recordButton;
};

} // namespace zelmora
