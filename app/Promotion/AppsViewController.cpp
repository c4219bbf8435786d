/*
 * Fills a table with a list that comes from a cache file written the same day or from the service,
 * and fetches the icons row by row. Both sources end in getAppsFromNetReturn(), which rebuilds the
 * entries and reloads the table. A running icon download is known by its row number, which comes
 * back as the tag, so downloads have to be cancelled before rows change their meaning;
 * getAppsFromNet() does that first. Icons are requested while cells are built with the table at
 * rest, or once scrolling has stopped.
 */
#include "Promotion/AppsViewController.h"

#include "Common/ShareData.h"
#include "Connect/HttpAsyncActionQueue.h"
#include "Connect/THttpAsyncAction.h"
#include "Connect/ZelmoraEncrypt.h"
#include "Modal/DeviceInfo.h"
#include "Promotion/AppItemCell.h"
#include "Promotion/AppsRequests.h"

#include "kit/foundation/Archive.h"
#include "kit/foundation/Date.h"
#include "kit/foundation/DateFormatter.h"
#include "kit/foundation/FileManager.h"
#include "kit/foundation/Localized.h"
#include "kit/foundation/Log.h"
#include "kit/foundation/Paths.h"
#include "kit/foundation/UserDefaults.h"
#include "kit/foundation/Value.h"
#include "kit/net/Url.h"
#include "kit/ui/Application.h"
#include "kit/ui/TableView.h"

namespace zelmora {

namespace {

// Calendar days compared as written; "yyyy" is the calendar year ("YYYY" would be the week's
// year, which puts the last days of December into the next year).
std::string appsDayOf(double secondsSince1970)
{
    kit::DateFormatter formatter("yyyy-MM-dd");
    return formatter.stringFromDate(kit::Date(secondsSince1970));
}

// Requires a host as well as the http or https scheme, so an empty text, a bare path or another
// scheme does not count as a web address.
bool isWebAddress(const std::string& text)
{
    auto url = kit::Url::parse(text);
    return url && url->isHttp() && !url->host().empty();
}

} // namespace

std::shared_ptr<AppsViewController> AppsViewController::init()
{
    return std::make_shared<AppsViewController>();
}

AppsViewController::AppsViewController()
{
    setAdTag(kScreenCode);
    setTitle(kit::localized("Zelmora_Apps"));
}

AppsViewController::~AppsViewController()
{
    // Downloads still running are stopped with the screen that would have received their icons.
    for (auto& [row, downloader] : m_imageDownloadsInProgress)
        downloader->cancelDownload();
}

std::filesystem::path AppsViewController::cacheFilePath()
{
    return kit::Paths::documents() / kCacheFileName;
}

bool AppsViewController::isNeedFreshList()
{
    if (!kit::FileManager::fileExists(cacheFilePath()))
        return true;
    // A modification date that cannot be read counts as 1970, which is another day than today and
    // so leads to a new fetch.
    double modified = kit::FileManager::modificationDate(cacheFilePath()).value_or(0);
    // The day decides, not the age: a list written at 23:59 is already out of date at 00:01.
    return appsDayOf(modified) != appsDayOf(kit::Date::now().timeIntervalSince1970());
}

void AppsViewController::viewDidLoad()
{
    ATViewController::viewDidLoad();
    m_entries.reserve(10);
    auto root = view();
    root->setBackgroundColor(kit::ui::Color::whiteColor());
    m_tableView = kit::ui::TableView::create(root->bounds());
    m_tableView->setAutoresizingMask(kit::ui::AutoresizingMask::FlexibleWidth | kit::ui::AutoresizingMask::FlexibleHeight);
    m_tableView->setSeparatorStyle(kit::ui::TableViewCellSeparatorStyle::None);
    // sharedSelf() needs an owner that already holds this object, which is why the table is wired
    // up here and not in the constructor.
    m_tableView->setDataSource(std::static_pointer_cast<kit::ui::TableViewDataSource>(sharedSelf<AppsViewController>()));
    m_tableView->setDelegate(std::static_pointer_cast<kit::ui::TableViewDelegate>(sharedSelf<AppsViewController>()));
    root->addSubview(m_tableView);
    // Must come after the table exists, because a cached list is shown within this call and
    // reloads the table.
    getApps();
}

void AppsViewController::getApps()
{
    if (isNeedFreshList())
        return getAppsFromNet();
    auto cached = kit::Archive::read(cacheFilePath());
    // A cache that cannot be read is passed on as an empty value, which has no "info" and so adds
    // no rows.
    getAppsFromNetReturn(cached.value_or(kit::Value()));
}

void AppsViewController::getAppsFromNet()
{
    // Stops an earlier list request and the icon downloads of the present rows, whose tags could
    // otherwise hit different applications in the new list.
    cancelAllActions();
    showWaitingView(std::nullopt);
    const auto& device = *ShareData::sharedInstance().deviceInfo();
    auto request = AppsRequests::appList(kit::UserDefaults::standard().firstPreferredLanguage(), device.clientID,
        device.channelID, ZelmoraEncrypt::currentMachine(), device.appVer);
    (void)actionQueue()->addTAction(request.action(actionDelegate()));
}

// Takes a reply from the service or the same reply read back from the cache. Without an "info"
// dictionary the present entries and the cache file stay as they are.
void AppsViewController::getAppsFromNetReturn(const kit::Value& value)
{
    const kit::Value* info = kit::findValue(value, "info");
    if (info && info->is_object()) {
        m_entries.clear();
        // The whole reply is stored, not the parsed entries, so a cached list goes through the
        // same parsing as a new one. A failed write is only logged, and the list is still shown.
        if (auto written = kit::Archive::write(cacheFilePath(), value); written.isError())
            kit::log::warning("apps: the list could not be cached: " + written.error().message);
        for (const auto& [key, entry] : info->items()) {
            // The list also names this application itself, under the key 11, and that entry is
            // left out.
            if (kit::intValueOfText(key) == kOwnClientId)
                continue;
            m_entries.push_back(std::make_shared<AppInfo>(AppInfo::fromEntry(key, entry)));
        }
    }
    m_tableView->reloadData();
}

void AppsViewController::cancelAllActions()
{
    for (auto& [row, downloader] : m_imageDownloadsInProgress)
        downloader->cancelDownload();
    // Emptied as well as cancelled, because a row that still had an entry here would be refused a
    // new download.
    m_imageDownloadsInProgress.clear();
    ATViewController::cancelAllActions();
}

std::shared_ptr<kit::ui::TableViewCell> AppsViewController::cellForRowAtIndexPath(kit::ui::TableView& tableView,
    kit::ui::IndexPath indexPath)
{
    auto cell = tableView.dequeueReusableCell<AppItemCell>(AppItemCell::kReuseIdentifier);
    if (!cell)
        cell = AppItemCell::create();
    const auto& info = m_entries.at(size_t(indexPath.row));
    cell->setInfo(info);
    // While the table moves, the cell keeps the placeholder; the scroll callbacks below fetch the
    // icon once it rests.
    if (!info->appIcon && !tableView.isDragging() && !tableView.isDecelerating())
        startIconDownload(info, indexPath);
    return cell;
}

std::optional<std::string> AppsViewController::addressToOpen(const AppInfo& info)
{
    auto scheme = kit::Url::parse(info.app + "://" + kOperatorHost + "/open?source=zelmora");
    // A scheme containing one of these separators is rejected, since it could end early and put
    // its own host or path in front of the fixed one.
    bool validScheme = !info.app.empty() && info.app.find_first_of(":/?#@ ") == std::string::npos && scheme;
    if (validScheme && kit::ui::Application::sharedApplication().canOpenURL(scheme->absoluteString()))
        return scheme->absoluteString();
    if (isWebAddress(info.downloadURLString))
        return info.downloadURLString;
    return std::nullopt;
}

void AppsViewController::didSelectRowAtIndexPath(kit::ui::TableView& tableView, kit::ui::IndexPath indexPath)
{
    tableView.deselectRowAtIndexPath(indexPath, true);
    if (size_t(indexPath.row) >= m_entries.size())
        return;
    if (auto address = addressToOpen(*m_entries[size_t(indexPath.row)]))
        kit::ui::Application::sharedApplication().openURL(*address);
}

void AppsViewController::scrollViewDidEndDragging(kit::ui::ScrollView&, bool willDecelerate)
{
    // If the table goes on gliding, scrollViewDidEndDecelerating() does the loading later; if not,
    // that call never comes and this is the moment to load.
    if (!willDecelerate)
        loadImagesForOneScreenRows();
}

void AppsViewController::scrollViewDidEndDecelerating(kit::ui::ScrollView&)
{
    loadImagesForOneScreenRows();
}

void AppsViewController::loadImagesForOneScreenRows()
{
    for (auto indexPath : m_tableView->indexPathsForVisibleRows()) {
        if (size_t(indexPath.row) < m_entries.size() && !m_entries[size_t(indexPath.row)]->appIcon)
            startIconDownload(m_entries[size_t(indexPath.row)], indexPath);
    }
}

// The row serves as map key and as tag. A row without an icon address keeps the placeholder, and a
// row already loading is not started twice.
void AppsViewController::startIconDownload(const std::shared_ptr<AppInfo>& info, kit::ui::IndexPath indexPath)
{
    if (info->imageURLString.empty() || m_imageDownloadsInProgress.contains(indexPath.row))
        return;
    auto downloader = ImageDownloader::create();
    downloader->setTag(uint32_t(indexPath.row));
    downloader->setDelegate(std::static_pointer_cast<ImageDownloaderDelegate>(sharedSelf<AppsViewController>()));
    // Recorded before the start, so that a result reported at once still finds its entry to erase.
    m_imageDownloadsInProgress[indexPath.row] = downloader;
    downloader->startDownload(info->imageURLString);
}

void AppsViewController::appImageDidLoadWithTag(const std::shared_ptr<kit::ui::Image>& image, uint32_t tag)
{
    m_imageDownloadsInProgress.erase(int(tag));
    if (tag >= m_entries.size())
        return;
    m_entries[tag]->appIcon = image;
    // A row that is off screen has no cell to refresh. Its icon stays in the entry and is drawn
    // when the row's cell is next built.
    if (auto cell = std::dynamic_pointer_cast<AppItemCell>(m_tableView->cellForRowAtIndexPath({ 0, int(tag) })))
        cell->setInfo(m_entries[tag]);
}

void AppsViewController::appImageLoadFailedWithTag(const std::string&, uint32_t tag)
{
    // With the entry gone, the row may try again the next time it is built or the table comes to
    // rest.
    m_imageDownloadsInProgress.erase(int(tag));
}

void AppsViewController::tHttpAsyncActionSucess(uint32_t catalog, const kit::Value& value)
{
    ATViewController::tHttpAsyncActionSucess(catalog, value);
    closeWaitingAlertView();
    // The base class sees each reply first; only the one with the list's catalog number is read as
    // a list.
    if (catalog == AppsRequests::CATALOG_APP_LIST)
        getAppsFromNetReturn(value);
}

void AppsViewController::tHttpAsyncActionFailed(uint32_t catalog, const std::string& err)
{
    ATViewController::tHttpAsyncActionFailed(catalog, err);
}

} // namespace zelmora
