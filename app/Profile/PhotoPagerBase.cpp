/*
 * Lays one page per photo side by side in a paging scroll view and keeps a current index that
 * scrolling, title and delegate follow. viewDidLoad builds the scroll view, then the pages, and
 * only then calls the subclass's requestLargeImages, so loading starts with the pages in place. A
 * finished swipe turns the offset back into an index, while a rotation does the reverse and
 * derives the offset from the index. The return item leads to one of two ways of closing, and both
 * bar the status bar from being hidden again.
 */
#include "Profile/PhotoPagerBase.h"

#include "Handoff/AppDelegateServices.h"
#include "Modal/Photo.h"
#include "Profile/SlidePhotoButton.h"
#include "Profile/SlidePhotoViewCell.h"

#include "kit/foundation/Format.h"
#include "kit/foundation/Localized.h"
#include "kit/ui/Application.h"
#include "kit/ui/BarButtonItem.h"
#include "kit/ui/Button.h"
#include "kit/ui/Device.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/NavigationItem.h"

#include <algorithm>
#include <cmath>

namespace zelmora {

PhotoPagerBase::PhotoPagerBase(std::vector<std::shared_ptr<Photo>> photos, uint32_t beginIndex)
    : m_photosArray(std::move(photos))
    , m_currentPage(beginIndex)
{
}

void PhotoPagerBase::viewDidLoad()
{
    ATViewController::viewDidLoad();
    setWantsFullScreenLayout(true);
    m_mainScrView = kit::ui::ScrollView::create(view()->bounds());
    m_mainScrView->setPagingEnabled(true);
    m_mainScrView->setBackgroundColor(kit::ui::Color::black());
    m_mainScrView->setAutoresizingMask(kit::ui::AutoresizingMask::FlexibleWidth | kit::ui::AutoresizingMask::FlexibleHeight);
    m_mainScrView->setDelegate(weakSelf<PhotoPagerBase>());
    view()->addSubview(m_mainScrView);
    buildPages();
    requestLargeImages();
    scrollToCurrentPage();
    updateTitle();
    setReturnItem();
}

// Pages are appended, so a rebuild must call removePages first or old and new pages would overlap.
// Page i starts at i times the width: with 320 points, page 2 starts at 640.
void PhotoPagerBase::buildPages()
{
    const auto size = m_mainScrView->bounds().size;
    m_mainScrView->setContentSize({ size.width * double(m_photosArray.size()), size.height });
    for (std::size_t index = 0; index < m_photosArray.size(); ++index) {
        auto page = SlidePhotoViewCell::create({ size.width * double(index), 0, size.width, size.height });
        page->setShowProgress(true);
        page->setImage(m_photosArray[index]->photoImage, true);
        page->setPhotoImageViewDelegate(weakSelf<PhotoPagerBase>());
        m_mainScrView->addSubview(page);
        m_arrayascrView.push_back(std::move(page));
    }
}

void PhotoPagerBase::removePages()
{
    for (auto& page : m_arrayascrView)
        page->removeFromSuperview();
    m_arrayascrView.clear();
}

// Only the data changes here; pages, offset and title stay as they were until the caller rebuilds
// and refreshes them.
void PhotoPagerBase::setPhotos(std::vector<std::shared_ptr<Photo>> photos, uint32_t beginIndex)
{
    m_photosArray = std::move(photos);
    m_currentPage = beginIndex;
}

void PhotoPagerBase::scrollToCurrentPage()
{
    m_mainScrView->setContentOffset({ m_mainScrView->bounds().width() * double(m_currentPage), 0 }, false);
}

void PhotoPagerBase::updateTitle()
{
    // The index counts from 0 and the title from 1, so index 0 of 5 photos reads "1/5".
    setTitle(kit::format("%d/%d", m_currentPage + 1, uint32_t(m_photosArray.size())));
}

void PhotoPagerBase::setReturnItem()
{
    // The item's action holds the pager weakly, so the pager's own navigation item does not keep
    // it alive. The entrance is read once, here, so setCome_from has to be called before the view
    // loads.
    auto weak = weakSelf<PhotoPagerBase>();
    const bool welcome = m_comeFrom == kWelcomeEntrance;
    navigationItem()->setLeftBarButtonItem(kit::ui::BarButtonItem::create(kit::localized("return"),
        kit::ui::BarButtonItemStyle::Plain, [weak, welcome](kit::ui::BarButtonItem&) {
            auto self = weak.lock();
            if (self && welcome)
                self->toggleWelcomeReturn();
            else if (self)
                self->toggleReturn();
        }));
}

// Takes the member by reference so that it is null afterwards, which makes a second call harmless.
void PhotoPagerBase::removeButton(std::shared_ptr<kit::ui::Button>& button)
{
    if (button)
        button->removeFromSuperview();
    button = nullptr;
}

std::shared_ptr<kit::ui::Button> PhotoPagerBase::layButton(const char* localizedKey, kit::ui::Size grow, double centerX,
    double bottomGap)
{
    auto button = SlidePhotoButton::make(kit::localized(localizedKey), grow, centerX, bottomGap, view()->bounds());
    view()->addSubview(button);
    return button;
}

bool PhotoPagerBase::shouldAutorotateToInterfaceOrientation(kit::ui::InterfaceOrientation orientation)
{
    if (kit::ui::Device::currentDevice().userInterfaceIdiom() == kit::ui::UserInterfaceIdiom::Pad)
        return true;
    return orientation != kit::ui::InterfaceOrientation::PortraitUpsideDown;
}

void PhotoPagerBase::rotateToOrientation()
{
    // The scroll view exists only after viewDidLoad, so an earlier rotation has nothing to lay
    // out.
    if (!isViewLoaded())
        return;
    const auto size = m_mainScrView->bounds().size;
    m_mainScrView->setContentSize({ size.width * double(m_arrayascrView.size()), size.height });
    for (std::size_t index = 0; index < m_arrayascrView.size(); ++index) {
        m_arrayascrView[index]->setFrame({ size.width * double(index), 0, size.width, size.height });
        m_arrayascrView[index]->rotateToOrientation();
    }
    // The old offset belongs to the old width: page 2 sits at 640 when pages are 320 wide but at
    // 960 when they are 480.
    scrollToCurrentPage();
}

void PhotoPagerBase::setBarsHidden() { setBarsHidden(!m_barsHidden, true); }

void PhotoPagerBase::setBarsHidden(bool hidden, bool animated)
{
    // Only a repeated hide is skipped. A request to show always goes through, because toggleReturn
    // can show the status bar without updating m_barsHidden.
    if (hidden && m_barsHidden)
        return;
    setStatusBarHidden(hidden, animated);
    if (auto navigation = navigationController())
        navigation->setNavigationBarHidden(hidden, animated);
    m_barsHidden = hidden;
}

void PhotoPagerBase::setStatusBarHidden(bool hidden, bool animated)
{
    if (hidden && !m_isCanHideStatusBar)
        return; // A late tap while the pager closes must not hide the bar again.
    kit::ui::Application::sharedApplication().setStatusBarHidden(
        hidden, animated ? kit::ui::StatusBarAnimation::Slide : kit::ui::StatusBarAnimation::None);
}

void PhotoPagerBase::scrollViewDidEndDecelerating(kit::ui::ScrollView& scrollView)
{
    const double width = scrollView.bounds().width();
    if (width <= 0)
        return;
    // Rounds to the nearest page: at width 320, offset 320 gives floor(0.5) + 1 = 1, and offset
    // 100 gives floor(-0.19) + 1 = 0.
    const double page = std::floor((scrollView.contentOffset().x - width / 2) / width) + 1;
    const auto index = uint32_t(std::max(0.0, page));
    // A swipe that falls back to the same page must not notify the delegate.
    if (index == m_currentPage)
        return;
    m_currentPage = index;
    updateTitle();
    if (auto delegate = m_delegate.lock())
        delegate->currentPotoAtIndex(index);
}

void PhotoPagerBase::toggleReturn()
{
    setStatusBarHidden(false, false);
    m_isCanHideStatusBar = false;
    dismissModalViewControllerAnimated(true);
}

void PhotoPagerBase::toggleWelcomeReturn()
{
    // The flag blocks hiding only, so the call below still shows the bar.
    m_isCanHideStatusBar = false;
    setStatusBarHidden(false, false);
    if (auto app = AppDelegateServices::current())
        app->dismissAddtionNav(false);
}

} // namespace zelmora
