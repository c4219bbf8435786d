#pragma once

// A popover (tablets): a content screen shown in a box beside a rectangle of a view or a bar
// item, over the window. A tap outside the box asks the delegate and dismisses it, and only such a
// dismissal is reported to the delegate, as on the platform.

#include "kit/foundation/Object.h"
#include "kit/graphics/Geometry.h"
#include "kit/ui/EnumFlags.h"

#include <memory>

namespace kit::ui {

class BarButtonItem;
class PopoverController;
class View;
class ViewController;

enum class PopoverArrowDirection : unsigned { Up = 1 << 0, Down = 1 << 1, Left = 1 << 2, Right = 1 << 3, Any = 0xF };
KIT_UI_ENUM_FLAGS(PopoverArrowDirection)

class PopoverControllerDelegate {
public:
    virtual ~PopoverControllerDelegate() = default;
    virtual bool popoverControllerShouldDismissPopover(PopoverController&) { return true; }
    virtual void popoverControllerDidDismissPopover(PopoverController&) { }
};

class PopoverController : public Object {
public:
    static std::shared_ptr<PopoverController> create(std::shared_ptr<ViewController> contentViewController);
    explicit PopoverController(std::shared_ptr<ViewController> contentViewController);
    ~PopoverController() override;

    const std::shared_ptr<ViewController>& contentViewController() const { return m_content; }
    Size popoverContentSize() const { return m_contentSize; }
    void setPopoverContentSize(Size size) { m_contentSize = size; }
    std::shared_ptr<PopoverControllerDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<PopoverControllerDelegate> delegate) { m_delegate = std::move(delegate); }
    bool isPopoverVisible() const { return m_box != nullptr; }
    // The box on screen while visible.
    const std::shared_ptr<View>& popoverView() const { return m_box; }

    void presentPopoverFromRect(Rect rect, const std::shared_ptr<View>& inView, PopoverArrowDirection directions, bool animated);
    void presentPopoverFromBarButtonItem(const std::shared_ptr<BarButtonItem>& item, PopoverArrowDirection directions,
        bool animated);
    void dismissPopoverAnimated(bool animated);
    // A tap outside the box.
    void tapOutside();

private:
    void show(Rect anchorInWindow, const std::shared_ptr<View>& window);

    std::shared_ptr<ViewController> m_content;
    std::weak_ptr<PopoverControllerDelegate> m_delegate;
    std::shared_ptr<View> m_shield;
    std::shared_ptr<View> m_box;
    Size m_contentSize { 320, 480 };
};

} // namespace kit::ui
