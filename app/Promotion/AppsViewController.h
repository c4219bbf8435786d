#pragma once

// The operator's other applications, each with its icon, name and description; a tap opens the
// application by its scheme when installed, else its download page (http or https only). The
// list is fetched at most once a calendar day and kept between days in "Zelmora_clients.db".
// Icons load lazily: only for rows on screen, never while the table moves, once per list.

#include "Connect/ImageDownloader.h"
#include "Parent/ATViewController.h"
#include "Promotion/AppInfo.h"

#include "kit/ui/ScrollView.h"
#include "kit/ui/TableViewDataSource.h"
#include "kit/ui/TableViewDelegate.h"

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kit::ui {
class TableView;
}

namespace zelmora {

class AppsViewController final : public ATViewController, public kit::ui::TableViewDataSource,
                                 public kit::ui::TableViewDelegate,
                                 public ImageDownloaderDelegate {
public:
    static constexpr int32_t kScreenCode = 402;
    static constexpr const char* kCacheFileName = "Zelmora_clients.db";
    // The operator's host inside the address an application is opened with.
    static constexpr const char* kOperatorHost = "zelmora.com";
    static constexpr int kOwnClientId = 11;

    static std::shared_ptr<AppsViewController> init();
    AppsViewController();
    ~AppsViewController() override;

    void viewDidLoad() override;
    void cancelAllActions() override;

    static std::filesystem::path cacheFilePath();
    // Whether the cache file is missing or was written on another day than today.
    static bool isNeedFreshList();
    // The address a row opens: the scheme's, else the download page's; none when neither may be opened.
    static std::optional<std::string> addressToOpen(const AppInfo& info);

    void getApps();
    void getAppsFromNet();
    void getAppsFromNetReturn(const kit::Value& value);

    int numberOfRowsInSection(kit::ui::TableView&, int) override { return int(m_entries.size()); }
    std::shared_ptr<kit::ui::TableViewCell> cellForRowAtIndexPath(kit::ui::TableView& tableView,
        kit::ui::IndexPath indexPath) override;
    double heightForRowAtIndexPath(kit::ui::TableView&, kit::ui::IndexPath) override { return 50; }
    void didSelectRowAtIndexPath(kit::ui::TableView& tableView, kit::ui::IndexPath indexPath) override;
    void scrollViewDidEndDragging(kit::ui::ScrollView&, bool willDecelerate) override;
    void scrollViewDidEndDecelerating(kit::ui::ScrollView&) override;

    void tHttpAsyncActionSucess(uint32_t catalog, const kit::Value& value) override;
    void tHttpAsyncActionFailed(uint32_t catalog, const std::string& err) override;
    void appImageDidLoadWithTag(const std::shared_ptr<kit::ui::Image>& image, uint32_t tag) override;
    void appImageLoadFailedWithTag(const std::string& error, uint32_t tag) override;

    void loadImagesForOneScreenRows();
    void startIconDownload(const std::shared_ptr<AppInfo>& info, kit::ui::IndexPath indexPath);

private:
    std::shared_ptr<kit::ui::TableView> m_tableView;
    std::vector<std::shared_ptr<AppInfo>> m_entries;
    std::map<int, std::shared_ptr<ImageDownloader>> m_imageDownloadsInProgress; // By row.
};

} // namespace zelmora
