#pragma once

// The help guide: full-screen picture pages swiped sideways. One empty page follows the last
// picture; swiping onto it closes the guide (once), and the application delegate then records the
// version the guide was shown for (applicationChangedState 4).

#include "kit/ui/ScrollView.h"
#include "kit/ui/ViewController.h"

#include <memory>
#include <string>
#include <vector>

namespace kit::ui {
class PageControl;
}

namespace zelmora {

class HelpPageViewController;

class HelpViewController : public kit::ui::ViewController, public kit::ui::ScrollViewDelegate {
public:
    // `initWithNibName:bundle:`
    static std::shared_ptr<HelpViewController> create();
    HelpViewController();

    // The picture of each page for the main screen (tall pictures on a 640 x 1136 pixel screen).
    static std::vector<std::string> pagesForScreen();

    void loadView() override;
    void viewDidLoad() override;

    void loadScrollViewWithPage(int page);
    void scrollViewDidScroll(kit::ui::ScrollView& scrollView) override;
    void scrollViewWillBeginDragging(kit::ui::ScrollView&) override { m_pageControlUsed = false; }
    void scrollViewDidEndDecelerating(kit::ui::ScrollView&) override { m_pageControlUsed = false; }
    // The page control's action.
    void changePage();
    void exitHelp();

    // The guide makes no page control of its own; one set here follows the pages.
    void setPageControl(std::shared_ptr<kit::ui::PageControl> pageControl) { m_pageControl = std::move(pageControl); }

private:
    std::vector<std::string> m_contentList;
    std::vector<std::shared_ptr<HelpPageViewController>> m_viewControllers; // Null until a page loads.
    std::shared_ptr<kit::ui::ScrollView> m_scrollView;
    std::shared_ptr<kit::ui::PageControl> m_pageControl;
    bool m_pageControlUsed = false;
    bool m_exited = false;
};

} // namespace zelmora
