#pragma once

// A screen's controller: it loads its view lazily (loadView, then viewDidLoad) and hears the
// appearance calls in the platform's order when containers push, pop, present, dismiss or switch
// tabs: the old screen's viewWillDisappear, the new one's viewWillAppear, and after the transition
// (0.35 s on the run loop when animated, at once otherwise) viewDidDisappear then viewDidAppear.
// Containers forward appearance calls to the children they show.
//
// Ownership: a controller owns its view, its child controllers and the controller it presents;
// parent and presenting controller are weak.

#include "kit/graphics/Geometry.h"
#include "kit/ui/EnumFlags.h"
#include "kit/ui/Responder.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kit::ui {

class NavigationController;
class NavigationItem;
class TabBarController;
class TabBarItem;
class View;

enum class RectEdge : unsigned { None = 0, Top = 1 << 0, Left = 1 << 1, Bottom = 1 << 2, Right = 1 << 3, All = 0xF };
KIT_UI_ENUM_FLAGS(RectEdge)

enum class ModalTransitionStyle { CoverVertical, FlipHorizontal, CrossDissolve, PartialCurl };
enum class ModalPresentationStyle { FullScreen, PageSheet, FormSheet, CurrentContext };
enum class InterfaceOrientation { Portrait = 1, PortraitUpsideDown = 2, LandscapeRight = 3, LandscapeLeft = 4 };
enum class StatusBarStyle { Default, LightContent, BlackTranslucent, BlackOpaque };

class ViewController : public Responder {
public:
    static constexpr double transitionDuration = 0.35;

    static std::shared_ptr<ViewController> create();
    ViewController();
    ~ViewController() override;

    // The view, loaded on first use.
    std::shared_ptr<View> view();
    bool isViewLoaded() const { return m_view != nullptr; }
    void setView(std::shared_ptr<View> view);

    virtual void loadView();
    virtual void viewDidLoad() { }
    virtual void viewWillAppear(bool /*animated*/) { }
    virtual void viewDidAppear(bool /*animated*/) { }
    virtual void viewWillDisappear(bool /*animated*/) { }
    virtual void viewDidDisappear(bool /*animated*/) { }
    virtual void viewWillLayoutSubviews() { }
    virtual void viewDidLayoutSubviews() { }
    virtual void didReceiveMemoryWarning() { }
    virtual void viewDidUnload() { }

    const std::string& title() const { return m_title; }
    // Also the title of the navigation item and of the tab bar item.
    virtual void setTitle(std::string title);
    std::shared_ptr<NavigationItem> navigationItem();
    std::shared_ptr<TabBarItem> tabBarItem();
    void setTabBarItem(std::shared_ptr<TabBarItem> item);

    std::shared_ptr<ViewController> parentViewController() const { return m_parent.lock(); }
    std::shared_ptr<NavigationController> navigationController() const;
    std::shared_ptr<TabBarController> tabBarController() const;
    const std::vector<std::shared_ptr<ViewController>>& childViewControllers() const { return m_children; }
    void addChildViewController(std::shared_ptr<ViewController> child);
    void removeFromParentViewController();
    virtual void willMoveToParentViewController(ViewController*) { }
    virtual void didMoveToParentViewController(ViewController*) { }

    // Modal presentation over the whole window. The presenting controller is the root-most
    // controller of this one's window (or the top of its stack of presented controllers).
    void presentViewController(std::shared_ptr<ViewController> controller, bool animated,
        std::function<void()> completion = {});
    // Dismisses what this controller presents, or, when it presents nothing, this controller itself.
    void dismissViewControllerAnimated(bool animated, std::function<void()> completion = {});
    void presentModalViewController(std::shared_ptr<ViewController> controller, bool animated)
    {
        presentViewController(std::move(controller), animated);
    }
    void dismissModalViewControllerAnimated(bool animated) { dismissViewControllerAnimated(animated); }
    std::shared_ptr<ViewController> presentedViewController() const { return m_presented; }
    std::shared_ptr<ViewController> presentingViewController() const;
    std::shared_ptr<ViewController> modalViewController() const { return m_presented; }
    ModalTransitionStyle modalTransitionStyle() const { return m_modalTransitionStyle; }
    void setModalTransitionStyle(ModalTransitionStyle style) { m_modalTransitionStyle = style; }
    ModalPresentationStyle modalPresentationStyle() const { return m_modalPresentationStyle; }
    void setModalPresentationStyle(ModalPresentationStyle style) { m_modalPresentationStyle = style; }

    bool hidesBottomBarWhenPushed() const { return m_hidesBottomBarWhenPushed; }
    void setHidesBottomBarWhenPushed(bool hides) { m_hidesBottomBarWhenPushed = hides; }
    RectEdge edgesForExtendedLayout() const { return m_edgesForExtendedLayout; }
    void setEdgesForExtendedLayout(RectEdge edges) { m_edgesForExtendedLayout = edges; }
    bool extendedLayoutIncludesOpaqueBars() const { return m_extendedLayoutIncludesOpaqueBars; }
    void setExtendedLayoutIncludesOpaqueBars(bool includes) { m_extendedLayoutIncludesOpaqueBars = includes; }
    bool automaticallyAdjustsScrollViewInsets() const { return m_adjustsScrollViewInsets; }
    void setAutomaticallyAdjustsScrollViewInsets(bool adjusts) { m_adjustsScrollViewInsets = adjusts; }
    bool wantsFullScreenLayout() const { return m_wantsFullScreenLayout; }
    void setWantsFullScreenLayout(bool wants) { m_wantsFullScreenLayout = wants; }

    virtual bool shouldAutorotateToInterfaceOrientation(InterfaceOrientation orientation)
    {
        return orientation == InterfaceOrientation::Portrait;
    }
    virtual bool shouldAutorotate() { return true; }
    virtual StatusBarStyle preferredStatusBarStyle() const { return StatusBarStyle::Default; }

    // Appearance, driven by containers and presentation. Calls that would repeat the current
    // state are dropped, so a screen hears each call once per transition.
    void beginAppearanceTransition(bool isAppearing, bool animated);
    void endAppearanceTransition();
    // Between viewDidAppear and viewWillDisappear.
    bool isAppeared() const { return m_appearance == Appearance::Appeared; }
    bool isAppearingOrAppeared() const { return m_appearance == Appearance::Appeared || m_appearance == Appearance::Appearing; }
    // The children that appear and disappear with this controller.
    virtual std::vector<std::shared_ptr<ViewController>> childViewControllersForAppearance() const;

    std::shared_ptr<Responder> nextResponder() const override;
    // Runs any transition of this controller that is still waiting for its animation to end.
    virtual void finishPendingTransition();
    // How far the bars over this controller's view reach in from its top (the status bar and a
    // navigation bar) and its bottom (a tab bar), as its container placed it; 0 where no bar covers
    // it. Screens that lay out under the bars (version 7 on) keep their content clear of them with
    // these, and so does the automatic adjustment of their scroll views.
    double topLayoutGuide() const { return m_topLayoutGuide; }
    double bottomLayoutGuide() const { return m_bottomLayoutGuide; }
    // Containers tell the lengths as they lay the view out. While the controller adjusts scroll
    // view insets automatically, its content scroll view (its view, or the view's first shown
    // subview) gets the part of the guides it lies under added to its insets.
    void setLayoutGuides(double top, double bottom);
    // Called by the view as it lays out: scroll views added since get the guides too.
    void viewLaidOut();

protected:
    // Runs `finish` now, or after the transition duration on the run loop; a later transition
    // finishes this one first.
    void runTransition(bool animated, std::function<void()> finish);
    // Whether screens of this system version lay themselves out under the status bar.
    static bool laysOutUnderStatusBar();
    // For screens that place their content from the top of the area they are given: from version 7
    // on they lay out below the bars (no extended edges) rather than under them.
    void layOutBelowTheBars();
    // How far the status bar reaches over the top of `view` (0 when it lays out below it).
    static double statusBarOverlap(const View& view);

private:
    enum class Appearance { Disappeared, Appearing, Appeared, Disappearing };
    std::shared_ptr<ViewController> presentationRoot();
    void finishPresentation(std::shared_ptr<ViewController> presented, std::function<void()> completion);
    void dismissPresented(bool animated, std::function<void()> completion);
    Rect fullScreenFrame() const;
    void adjustScrollViewInsets();

    std::shared_ptr<View> m_view;
    std::string m_title;
    std::shared_ptr<NavigationItem> m_navigationItem;
    std::shared_ptr<TabBarItem> m_tabBarItem;
    std::weak_ptr<ViewController> m_parent;
    std::vector<std::shared_ptr<ViewController>> m_children;
    std::shared_ptr<ViewController> m_presented;
    std::weak_ptr<ViewController> m_presenting;
    std::function<void()> m_pendingFinish;
    std::uint64_t m_pendingTask = 0;
    Appearance m_appearance = Appearance::Disappeared;
    bool m_appearanceAnimated = false;
    ModalTransitionStyle m_modalTransitionStyle = ModalTransitionStyle::CoverVertical;
    ModalPresentationStyle m_modalPresentationStyle = ModalPresentationStyle::FullScreen;
    RectEdge m_edgesForExtendedLayout = RectEdge::All;
    bool m_extendedLayoutIncludesOpaqueBars = false;
    bool m_adjustsScrollViewInsets = true;
    bool m_hidesBottomBarWhenPushed = false;
    bool m_wantsFullScreenLayout = false;
    double m_topLayoutGuide = 0;
    double m_bottomLayoutGuide = 0;
};

} // namespace kit::ui
