/*
 * Keeps one downloader per index path in a map, and the presence of an entry is what blocks a
 * second load. Both the row layout and the pass over the visible rows end in startIconDownload,
 * which makes that check, so they may overlap freely. The delegate is handed on to each
 * downloader.
 */
#include "Parent/MemberAvatarLoader.h"

#include "Custom/UserInfoCell.h"
#include "Custom/UserInfoView.h"
#include "Modal/UserInfo.h"

#include "kit/ui/TableView.h"

namespace zelmora {

void MemberAvatarLoader::startIconDownload(const std::shared_ptr<UserInfo>& user, kit::ui::IndexPath indexPath,
    std::weak_ptr<IconDownloaderDelegate> delegate)
{
    if (user->avatarURL.empty() || m_imageDownloadsInProgress.contains(indexPath))
        return;
    auto downloader = IconDownloader::create();
    downloader->setUserInfo(user);
    downloader->setIndexPathInTableView(indexPath);
    downloader->setDelegate(std::move(delegate));
    // Entered before the start, so that a report arriving during startDownload already finds its
    // row in the map.
    m_imageDownloadsInProgress.emplace(indexPath, downloader);
    downloader->startDownload();
}

void MemberAvatarLoader::rowLaidOut(kit::ui::TableView& tableView, const std::shared_ptr<UserInfo>& member,
    kit::ui::IndexPath indexPath, std::weak_ptr<IconDownloaderDelegate> delegate)
{
    if (!member->avatarImage && !tableView.isDragging() && !tableView.isDecelerating())
        startIconDownload(member, indexPath, std::move(delegate));
}

void MemberAvatarLoader::loadImagesForOnscreenRows(kit::ui::TableView& tableView,
    const std::vector<std::shared_ptr<UserInfo>>& entries, std::weak_ptr<IconDownloaderDelegate> delegate)
{
    for (auto indexPath : tableView.indexPathsForVisibleRows()) {
        // The table may show rows that have no member, such as one behind the last entry.
        if (indexPath.row < 0 || size_t(indexPath.row) >= entries.size())
            continue;
        const auto& member = entries[size_t(indexPath.row)];
        if (!member->avatarImage)
            startIconDownload(member, indexPath, delegate);
    }
}

void MemberAvatarLoader::appImageDidLoad(kit::ui::TableView& tableView, kit::ui::IndexPath indexPath) const
{
    if (!m_imageDownloadsInProgress.contains(indexPath))
        return;
    // Without a member cell at this path there is nothing to redraw.
    auto cell = std::dynamic_pointer_cast<UserInfoCell>(tableView.cellForRowAtIndexPath(indexPath));
    if (cell && cell->infoView())
        cell->infoView()->setNeedsDisplay();
}

void MemberAvatarLoader::cancelImageDownloadActions()
{
    // The map is emptied before the cancelling, so a forget() called in response cannot disturb
    // the loop.
    auto downloads = std::move(m_imageDownloadsInProgress);
    m_imageDownloadsInProgress.clear();
    for (auto& [indexPath, downloader] : downloads)
        downloader->cancelDownload();
}

} // namespace zelmora
