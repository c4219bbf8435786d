#pragma once

// The modal alert component that the system's own alert view and grouped action sheet extend: a
// card (the container view) with a title, a message and styled buttons made from items (title,
// style, handler), shown one at a time in the alert window. Alerts shown while one is up wait in a
// queue and come up in turn once it is dismissed.
//
// Subclasses replace the layout: they override preferredHeight(), heightForMessageLabel() and
// validateLayout() (which runs at layout time while the layout is marked dirty, and clears the
// mark), and may override setup() and teardown(), calling setupContainerView() and the base
// teardown(). A tap on a button raises the process-wide animating flag, runs the item's handler
// and dismisses the alert with animation; while the flag is up (during a transition) taps are
// ignored.

#include "kit/graphics/Font.h"
#include "kit/ui/View.h"

#include <functional>
#include <string>
#include <vector>

namespace kit::ui {

class Button;
class Label;
class ModalAlertView;

enum class ModalAlertButtonType { Default = 0, Destructive = 1, Cancel = 2 };
enum class ModalAlertTransitionStyle { SlideFromBottom = 0, SlideFromTop = 1, Fade = 2, Bounce = 3, DropDown = 4 };

struct ModalAlertItem {
    std::string title;
    ModalAlertButtonType type = ModalAlertButtonType::Default;
    std::function<void(ModalAlertView&)> action;
};

class ModalAlertView : public View {
public:
    using Handler = std::function<void(ModalAlertView&)>;
    static constexpr double transitionDuration = 0.3;

    static std::shared_ptr<ModalAlertView> create(std::string title = {}, std::string message = {});
    explicit ModalAlertView(std::string title = {}, std::string message = {});

    const std::string& title() const { return m_title; }
    void setTitle(std::string title);
    const std::string& message() const { return m_message; }
    void setMessage(std::string message);
    void addButtonWithTitle(std::string title, ModalAlertButtonType type, Handler handler);
    const std::vector<ModalAlertItem>& items() const { return m_items; }
    // The buttons made from the items, in item order (while shown).
    const std::vector<std::shared_ptr<Button>>& buttons() const { return m_buttons; }
    const std::shared_ptr<View>& containerView() const { return m_containerView; }
    const std::shared_ptr<Label>& titleLabel() const { return m_titleLabel; }
    const std::shared_ptr<Label>& messageLabel() const { return m_messageLabel; }

    const Color& viewBackgroundColor() const { return m_viewBackgroundColor; }
    void setViewBackgroundColor(Color color);
    double cornerRadius() const { return m_cornerRadius; }
    void setCornerRadius(double radius);
    const Font& buttonFont() const { return m_buttonFont; }
    void setButtonFont(Font font);
    const Font& titleFont() const { return m_titleFont; }
    void setTitleFont(Font font) { m_titleFont = std::move(font); }
    const Font& messageFont() const { return m_messageFont; }
    void setMessageFont(Font font) { m_messageFont = std::move(font); }
    ModalAlertTransitionStyle transitionStyle() const { return m_transitionStyle; }
    void setTransitionStyle(ModalAlertTransitionStyle style) { m_transitionStyle = style; }

    Handler willShowHandler;
    Handler didShowHandler;
    Handler willDismissHandler;
    Handler didDismissHandler;

    bool isVisible() const { return m_visible; }
    // Shows now, or after the alerts shown before it have gone.
    void show();
    void dismissAnimated(bool animated);

    // Up while an alert comes or goes, and raised by subclasses before they dismiss from their own
    // buttons, so that further taps are ignored.
    static bool isAnimating();
    static void setAnimating(bool animating);
    // The alert shown now, and those waiting.
    static std::shared_ptr<ModalAlertView> visibleAlert();
    static std::vector<std::shared_ptr<ModalAlertView>> pendingAlerts();
    static void resetForTesting();

    // Layout hooks.
    virtual double preferredHeight() const;
    virtual double heightForTitleLabel() const;
    virtual double heightForMessageLabel() const;
    bool isLayoutDirty() const { return m_layoutDirty; }
    void setLayoutDirty(bool dirty) { m_layoutDirty = dirty; }
    // Marks the layout dirty and asks for a layout pass.
    void invalidateLayout();
    virtual void validateLayout();

    // Set-up and tear-down hooks.
    virtual void setup();
    virtual void teardown();
    void setupContainerView();

    // The action of the item buttons.
    void buttonAction(Button& button);
    void layoutSubviews() override;

protected:
    void setupTitleLabel();
    void setupMessageLabel();
    void setupButtons();

private:
    void display();
    void finishDismiss();

    std::string m_title;
    std::string m_message;
    std::vector<ModalAlertItem> m_items;
    std::vector<std::shared_ptr<Button>> m_buttons;
    std::shared_ptr<View> m_containerView;
    std::shared_ptr<Label> m_titleLabel;
    std::shared_ptr<Label> m_messageLabel;
    Color m_viewBackgroundColor = Color::whiteColor();
    Font m_buttonFont = Font::systemFont(Font::buttonFontSize());
    Font m_titleFont = Font::boldSystemFont(20);
    Font m_messageFont = Font::systemFont(16);
    ModalAlertTransitionStyle m_transitionStyle = ModalAlertTransitionStyle::SlideFromBottom;
    double m_cornerRadius = 2;
    bool m_layoutDirty = false;
    bool m_visible = false;
    bool m_dismissing = false;
};

} // namespace kit::ui
