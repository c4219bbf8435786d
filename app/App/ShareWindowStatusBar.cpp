/*
 * Puts a 20-point strip in a window of its own above the status bar, with a label for passing
 * notices and a button for ones that offer an action. A notice shows the label at once and
 * schedules its fade on the main run loop, after cancelling an earlier one. The fade clears only
 * the label: the window itself stays up until hideStatus hides it.
 */
#include "App/ShareWindowStatusBar.h"

#include "kit/ui/Application.h"
#include "kit/ui/Button.h"
#include "kit/ui/Label.h"

namespace zelmora {

using namespace kit::ui;

std::shared_ptr<ShareWindowStatusBar> ShareWindowStatusBar::create()
{
    auto bar = std::make_shared<ShareWindowStatusBar>(Private {});
    bar->addSubview(bar->m_showLabel);
    bar->addSubview(bar->m_actionBtn);
    // Done here and not in the constructor, because the shared pointer to hand over exists only
    // once make_shared has returned.
    Application::sharedApplication().registerWindow(bar);
    return bar;
}

ShareWindowStatusBar::ShareWindowStatusBar(Private)
    : Window({ 0, 0, 320, 20 })
    , m_showLabel(Label::create({ 0, 0, 320, 20 }))
    , m_actionBtn(Button::buttonWithType(ButtonType::Custom))
{
    setWindowLevel(WindowLevelStatusBar + 1);
    setBackgroundColor(Color::clear());
    m_showLabel->setBackgroundColor(Color::black());
    m_showLabel->setTextColor(Color::whiteColor());
    m_showLabel->setFont(Font::boldSystemFont(12));
    m_showLabel->setTextAlignment(TextAlignment::Center);
    m_actionBtn->setFrame({ 220, 0, 100, 20 });
    m_actionBtn->titleLabel()->setFont(Font::systemFont(13));
    m_actionBtn->setBackgroundColor(Color::black());
    m_actionBtn->setHidden(true);
}

ShareWindowStatusBar::~ShareWindowStatusBar()
{
    cancelFade();
}

void ShareWindowStatusBar::cancelFade()
{
    if (m_fade)
        kit::RunLoop::main().cancel(m_fade);
    m_fade = 0;
}

void ShareWindowStatusBar::showStatusWithMessage(const std::string& message)
{
    // Returning before cancelFade leaves a notice already on show, and its pending fade, as they
    // were.
    if (message.empty())
        return;
    cancelFade(); // A new notice gets its own two seconds.
    m_showLabel->setText(message);
    setHidden(false);
    // An earlier fade or an action button leaves the label at alpha 0.
    m_showLabel->setAlpha(1);
    // The task holds the label weakly, so waiting does not keep it alive. A notice shown at 0 s
    // starts to fade at 2 s and is gone at 2.5 s.
    m_fade = kit::RunLoop::main().postAfter(kNoticeDelay, [label = std::weak_ptr<Label>(m_showLabel)] {
        View::animateWithDuration(kFadeDuration, 0, AnimationOptions::CurveEaseOut, [label] {
            if (auto shown = label.lock())
                shown->setAlpha(0);
        }, {});
    });
}

void ShareWindowStatusBar::showActionBtnWithMessage(const std::string& message)
{
    cancelFade();
    setHidden(false);
    m_actionBtn->setHidden(false);
    m_actionBtn->setTitle(message);
    m_showLabel->setAlpha(0);
}

void ShareWindowStatusBar::hideActionBtn()
{
    m_showLabel->setAlpha(0);
    m_actionBtn->setHidden(true);
}

void ShareWindowStatusBar::hideStatus()
{
    setHidden(true);
}

} // namespace zelmora
