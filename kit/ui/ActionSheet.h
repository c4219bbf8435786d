#pragma once

// The platform's action sheet: a title and a column of buttons rising from the bottom, the
// destructive button first (index 0), then the others in the order given, the cancel button last.
// Buttons added later come after all of these.

#include "kit/ui/ButtonPopupView.h"

namespace kit::ui {

class ActionSheet;
class BarButtonItem;

enum class ActionSheetStyle { Automatic = -1, Default = 0, BlackTranslucent = 1, BlackOpaque = 2 };

class ActionSheetDelegate {
public:
    virtual ~ActionSheetDelegate() = default;
    virtual void clickedButtonAtIndex(ActionSheet&, int /*buttonIndex*/) { }
    virtual void willPresentActionSheet(ActionSheet&) { }
    virtual void didPresentActionSheet(ActionSheet&) { }
    virtual void willDismissWithButtonIndex(ActionSheet&, int /*buttonIndex*/) { }
    virtual void didDismissWithButtonIndex(ActionSheet&, int /*buttonIndex*/) { }
    virtual void actionSheetCancel(ActionSheet&) { }
};

class ActionSheet : public ButtonPopupView {
public:
    static std::shared_ptr<ActionSheet> create(std::string title, std::weak_ptr<ActionSheetDelegate> delegate,
        std::string cancelButtonTitle, std::string destructiveButtonTitle, std::vector<std::string> otherButtonTitles = {});
    explicit ActionSheet(std::string title);

    std::shared_ptr<ActionSheetDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<ActionSheetDelegate> delegate) { m_delegate = std::move(delegate); }
    int destructiveButtonIndex() const { return destructiveIndex(); }
    void setDestructiveButtonIndex(int index) { setDestructiveIndex(index); }
    ActionSheetStyle actionSheetStyle() const { return m_style; }
    void setActionSheetStyle(ActionSheetStyle style) { m_style = style; }

    // Where it shows makes no difference here: every sheet rises in the alert window.
    void showInView(const std::shared_ptr<View>&) { presentPopup(); }
    void showFromTabBar(const std::shared_ptr<View>&) { presentPopup(); }
    void showFromToolbar(const std::shared_ptr<View>&) { presentPopup(); }
    void showFromRect(const Rect&, const std::shared_ptr<View>&, bool) { presentPopup(); }
    void showFromBarButtonItem(const std::shared_ptr<BarButtonItem>&, bool) { presentPopup(); }

protected:
    Rect cardFrame(double contentHeight) const override;
    void tellClicked(int index) override;
    void tellWillPresent() override;
    void tellDidPresent() override;
    void tellWillDismiss(int index) override;
    void tellDidDismiss(int index) override;

private:
    std::weak_ptr<ActionSheetDelegate> m_delegate;
    ActionSheetStyle m_style = ActionSheetStyle::Automatic;
};

} // namespace kit::ui
