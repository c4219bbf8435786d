/*
 * Keeps the running downloads in a map keyed by index path, which both refuses a second start for
 * a row and lets them be cancelled together.
 */
#include "Purchase/PictureDownloads.h"

#include "kit/ui/TableView.h"

namespace zelmora {

void PictureDownloads::start(const kit::ui::TableView& table, kit::ui::IndexPath indexPath, const std::string& address,
    std::weak_ptr<ImageDownloaderDelegate> delegate)
{
    if (address.empty() || isRunning(indexPath) || table.isDragging() || table.isDecelerating())
        return;
    auto download = ImageDownloader::create();
    download->setIndexPath(indexPath);
    download->setDelegate(std::move(delegate));
    // Recorded before the download starts, so a finish reported at once would find its entry to
    // erase.
    m_inProgress[indexPath] = download;
    download->startDownload(address);
}

void PictureDownloads::cancelAll()
{
    // The map is emptied first, so a cancel that led back to finished() could not erase entries
    // under the loop.
    auto running = std::exchange(m_inProgress, {});
    for (auto& [indexPath, download] : running)
        download->cancelDownload();
}

} // namespace zelmora
