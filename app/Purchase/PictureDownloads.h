#pragma once

// The pictures of a product list being downloaded, one per table row at most, reported to the
// list's screen by index path. Pictures are fetched only while the table rests (the rows shown when
// scrolling ends), as the screens load them.

#include "Connect/ImageDownloader.h"

#include "kit/ui/IndexPath.h"

#include <map>
#include <memory>
#include <string>

namespace kit::ui {
class TableView;
}

namespace zelmora {

class PictureDownloads {
public:
    ~PictureDownloads() { cancelAll(); }

    // Starts unless the address is empty, the row already has a download, or the table moves.
    void start(const kit::ui::TableView& table, kit::ui::IndexPath indexPath, const std::string& address,
        std::weak_ptr<ImageDownloaderDelegate> delegate);
    void finished(kit::ui::IndexPath indexPath) { m_inProgress.erase(indexPath); }
    void cancelAll();
    bool isRunning(kit::ui::IndexPath indexPath) const { return m_inProgress.contains(indexPath); }

private:
    std::map<kit::ui::IndexPath, std::shared_ptr<ImageDownloader>> m_inProgress;
};

} // namespace zelmora
