/*
 * Extends the thumbnail strip with adding and removing cells and with a pull to refresh at its
 * left end. The strip is its own scroll delegate and passes scrolling on to the refresh view,
 * which calls back BeginLoadingData to have the container reload. Once the reload is over,
 * loadingDataFinish has to be called to tell the refresh view.
 */
#include "Profile/UploadLifePhotoView.h"

#include "Custom/PhotoCell.h"

namespace zelmora {

std::shared_ptr<UploadLifePhotoView> UploadLifePhotoView::create(kit::ui::Rect frame)
{
    auto strip = std::make_shared<UploadLifePhotoView>(Private {}, frame);
    // Set here because no shared owner exists yet inside the constructor. The reference is weak,
    // so the strip does not keep itself alive.
    strip->setDelegate(strip->weakSelf<UploadLifePhotoView>());
    return strip;
}

UploadLifePhotoView::UploadLifePhotoView(Private, kit::ui::Rect frame)
    : PhotoThumbnailView(frame)
{
}

void UploadLifePhotoView::addPhotoCellAtFirstIndex(std::shared_ptr<PhotoCell> cell)
{
    if (!cell)
        return;
    // Has to come before the insert, which moves the pointer away and leaves cell null.
    addSubview(cell);
    m_thumbnailsArray.insert(m_thumbnailsArray.begin(), std::move(cell));
}

void UploadLifePhotoView::removePhotoCellAtIndex(std::size_t index)
{
    if (index >= m_thumbnailsArray.size())
        return;
    // Detached first, while the array still gives access to the cell; after the erase, later cells
    // move down one index.
    m_thumbnailsArray[index]->removeFromSuperview();
    m_thumbnailsArray.erase(m_thumbnailsArray.begin() + std::ptrdiff_t(index));
}

void UploadLifePhotoView::setCanRefresh(bool canRefresh)
{
    // Works one way only: false does not remove an existing refresh view, and a repeated true adds
    // no second one.
    if (!canRefresh || m_refreshView)
        return;
    m_refreshView = LoadView::create({ -kRefreshWidth, 0, kRefreshWidth, bounds().height() });
    m_refreshView->setDelegate(weakSelf<UploadLifePhotoView>());
    addSubview(m_refreshView);
}

// The refresh lies left of the cells: only a pull beyond the start concerns it.
void UploadLifePhotoView::scrollViewDidScroll(kit::ui::ScrollView& scrollView)
{
    if (m_refreshView && scrollView.contentOffset().x <= 0)
        m_refreshView->RefreshScrollViewDidScroll(scrollView);
}

void UploadLifePhotoView::scrollViewDidEndDragging(kit::ui::ScrollView& scrollView, bool)
{
    if (m_refreshView && scrollView.contentOffset().x <= 0)
        m_refreshView->RefreshScrollViewDidEndDragging(scrollView);
}

void UploadLifePhotoView::BeginLoadingData(LoadView&)
{
    if (auto container = m_container.lock())
        container->reloadLifePhotos();
}

void UploadLifePhotoView::loadingDataFinish()
{
    if (m_refreshView)
        m_refreshView->RefreshScrollViewDataSourceDidFinishedLoading(*this);
}

} // namespace zelmora
