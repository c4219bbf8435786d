/*
 * Lays picture pages side by side in a paging scroll view and makes each one only when the scroll
 * position comes near it. Every scroll report that is not held back gives the current page, and
 * that page and its neighbours are loaded. Once the offset reaches the empty width after the last
 * picture, exitHelp tells the application delegate. A page control can drive the scrolling too,
 * and m_pageControlUsed then holds the scroll reports back until a drag begins or the scrolling
 * has slowed to a stop.
 */
#include "App/HelpViewController.h"

#include "App/AppDelegate.h"
#include "App/HelpPageViewController.h"
#include "kit/foundation/Localized.h"
#include "kit/media/Image.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/PageControl.h"
#include "kit/ui/Screen.h"

#include <cmath>

namespace zelmora {

using namespace kit::ui;

std::shared_ptr<HelpViewController> HelpViewController::create()
{
    return std::make_shared<HelpViewController>();
}

// m_viewControllers takes its size from m_contentList, so the list must stay declared before it in
// the class.
HelpViewController::HelpViewController()
    : m_contentList(pagesForScreen())
    , m_viewControllers(m_contentList.size())
{
    setWantsFullScreenLayout(true);
    setTitle(kit::localized("help_title"));
}

std::vector<std::string> HelpViewController::pagesForScreen()
{
    auto& screen = Screen::mainScreen();
    // Bounds are in points: 320 x 568 at scale 2 gives the 640 x 1136 pixels compared here.
    Size pixels { screen.bounds().width() * screen.scale(), screen.bounds().height() * screen.scale() };
    if (pixels == Size { 640, 1136 })
        return { "help_01-568h@2x.jpg", "help_02-568h@2x.jpg" };
    return { "help_01@2x.jpg", "help_02@2x.jpg" };
}

void HelpViewController::loadView()
{
    auto view = View::create(Screen::mainScreen().bounds());
    view->setBackgroundColor(Color::clear());
    setView(view);
    m_scrollView = ScrollView::create(view->bounds());
    m_scrollView->setPagingEnabled(true);
    m_scrollView->setBackgroundColor(Color::clear());
    m_scrollView->setShowsHorizontalScrollIndicator(false);
    m_scrollView->setShowsVerticalScrollIndicator(false);
    m_scrollView->setScrollsToTop(false);
    m_scrollView->setAutoresizingMask(AutoresizingMask::FlexibleHeight);
    m_scrollView->setDelegate(weakSelf<HelpViewController>());
    Size size = m_scrollView->bounds().size;
    // Two pictures on a view 320 wide give a content width of 960, the last 320 being the empty
    // page.
    m_scrollView->setContentSize({ size.width * double(m_contentList.size() + 1), size.height });
    view->addSubview(m_scrollView);
}

void HelpViewController::viewDidLoad()
{
    loadScrollViewWithPage(0);
    loadScrollViewWithPage(1);
}

void HelpViewController::loadScrollViewWithPage(int page)
{
    // Callers ask for the page before and after the current one without checking, so a number off
    // either end is ignored here.
    if (page < 0 || size_t(page) >= m_contentList.size())
        return;
    auto& controller = m_viewControllers[size_t(page)];
    if (!controller)
        controller = HelpPageViewController::create();
    auto pageView = controller->view();
    if (pageView->superview() == m_scrollView)
        return;
    Size size = m_scrollView->bounds().size;
    pageView->setFrame({ size.width * page, 0, size.width, size.height });
    m_scrollView->addSubview(pageView);
    const std::string& name = m_contentList[size_t(page)];
    if (!name.empty())
        controller->numberImage()->setImage(Image::imageNamed(name));
}

void HelpViewController::scrollViewDidScroll(ScrollView& scrollView)
{
    if (m_pageControlUsed)
        return;
    double width = scrollView.bounds().width();
    double x = scrollView.contentOffset().x;
    // The page changes at the halfway point. With a width of 320, an offset of 150 gives page 0
    // and 170 gives page 1.
    int page = int(std::floor((x - width / 2) / width)) + 1;
    if (m_pageControl)
        m_pageControl->setCurrentPage(page);
    if (x >= width * double(m_contentList.size()))
        return exitHelp();
    loadScrollViewWithPage(page - 1);
    loadScrollViewWithPage(page);
    loadScrollViewWithPage(page + 1);
}

void HelpViewController::changePage()
{
    if (!m_pageControl)
        return;
    int page = m_pageControl->currentPage();
    loadScrollViewWithPage(page - 1);
    loadScrollViewWithPage(page);
    loadScrollViewWithPage(page + 1);
    m_scrollView->setContentOffset({ m_scrollView->bounds().width() * page, 0 }, true);
    // The animated scroll passes over the pages between, and its reports would otherwise set the
    // page control back to them.
    m_pageControlUsed = true;
}

void HelpViewController::exitHelp()
{
    if (m_exited)
        return;
    m_exited = true; // Before scrolling: the scroll reports offsets past the end again.
    m_scrollView->setContentOffset({ m_scrollView->bounds().width() * double(m_contentList.size()), 0 }, false);
    if (auto delegate = AppDelegate::shared())
        delegate->applicationChangedState(AppDelegate::kStateHelpFinished);
}

} // namespace zelmora
