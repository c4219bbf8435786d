#pragma once

// The avatars of a member list's rows on screen: a row's member is loaded once per index path (a
// finished or failed downloader stays, so the row never loads twice) until the loads are cancelled
// or the row is forgotten, and only for members with an avatar address and no image yet.

#include "Connect/IconDownloader.h"

#include "kit/ui/IndexPath.h"

#include <map>
#include <memory>
#include <vector>

namespace kit::ui {
class TableView;
}

namespace zelmora {

class UserInfo;

class MemberAvatarLoader {
public:
    void startIconDownload(const std::shared_ptr<UserInfo>& user, kit::ui::IndexPath indexPath,
        std::weak_ptr<IconDownloaderDelegate> delegate);
    // A row laid out while the table stands still loads at once; rows laid out while it moves wait
    // until it comes to rest (loadImagesForOnscreenRows).
    void rowLaidOut(kit::ui::TableView& tableView, const std::shared_ptr<UserInfo>& member,
        kit::ui::IndexPath indexPath, std::weak_ptr<IconDownloaderDelegate> delegate);
    // Every visible member row whose member has no image yet.
    void loadImagesForOnscreenRows(kit::ui::TableView& tableView, const std::vector<std::shared_ptr<UserInfo>>& entries,
        std::weak_ptr<IconDownloaderDelegate> delegate);
    // Redraws the row's member when its load is one of ours.
    void appImageDidLoad(kit::ui::TableView& tableView, kit::ui::IndexPath indexPath) const;
    void cancelImageDownloadActions();
    // Lets the row load again; a list that drops a finished load calls it.
    void forget(kit::ui::IndexPath indexPath) { m_imageDownloadsInProgress.erase(indexPath); }

private:
    std::map<kit::ui::IndexPath, std::shared_ptr<IconDownloader>> m_imageDownloadsInProgress;
};

} // namespace zelmora
