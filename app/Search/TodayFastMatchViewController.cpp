/*
 * Shows the day's matches from a cached reply when the member's file was written today, and asks
 * the service otherwise. viewDidLoad() starts doSearch() at once, and either way a reply is taken
 * in by searchUsersReturn(), which stores it and fills the list. The file's modification date is
 * the sole record of when the list was fetched.
 */
#include "Search/TodayFastMatchViewController.h"

#include "Common/ShareData.h"
#include "Connect/HttpAsyncActionQueue.h"
#include "Extends/NSDictionary+Additions.h"
#include "Modal/DeviceInfo.h"
#include "Search/TodayMatchRequests.h"

#include "kit/foundation/Archive.h"
#include "kit/foundation/Date.h"
#include "kit/foundation/DateFormatter.h"
#include "kit/foundation/FileManager.h"
#include "kit/foundation/Localized.h"
#include "kit/foundation/Log.h"
#include "kit/foundation/Paths.h"
#include "kit/foundation/Value.h"

namespace zelmora {

namespace {

// The week-based year, as the day key was always written; both sides use it, so only the turn of a
// year can tell the two apart.
std::string dayKey(double secondsSince1970)
{
    return kit::DateFormatter("YYYY-MM-dd").stringFromDate(kit::Date(secondsSince1970));
}

} // namespace

std::shared_ptr<TodayFastMatchViewController> TodayFastMatchViewController::create()
{
    return std::make_shared<TodayFastMatchViewController>();
}

TodayFastMatchViewController::TodayFastMatchViewController()
{
    setTitle(kit::localized("square_list_name_3"));
}

void TodayFastMatchViewController::viewDidLoad()
{
    SearchViewController::viewDidLoad();
    doSearch();
}

std::filesystem::path TodayFastMatchViewController::cacheFile()
{
    // The folder is named by uid, so a second member on the same device gets a list and a day
    // count of their own.
    const auto folder = kit::Paths::caches() / std::to_string(ShareData::sharedInstance().currentUid());
    std::error_code error;
    // The error code overload does not throw; a folder that can't be made shows up later as a
    // failed write, which is logged.
    std::filesystem::create_directories(folder, error);
    return folder / kCacheFile;
}

bool TodayFastMatchViewController::isNeedFreshList()
{
    auto written = kit::FileManager::modificationDate(cacheFile());
    // Calendar days are compared, not elapsed time: a file written two minutes before midnight is
    // already stale one minute after it.
    return !written || dayKey(*written) != dayKey(kit::Date::now().timeIntervalSince1970());
}

void TodayFastMatchViewController::doSearch()
{
    if (!isNeedFreshList()) {
        // A file of today that can't be read falls through to a new request.
        if (auto cached = kit::Archive::read(cacheFile()))
            return searchUsersReturn(*cached);
    }
    SearchViewController::doSearch();
    const auto& share = ShareData::sharedInstance();
    auto request = TodayMatchRequests::todayMatches(share.currentUid(), share.deviceInfo()->token);
    (void)actionQueue()->addTAction(request.action(actionDelegate()));
}

void TodayFastMatchViewController::searchUsersReturn(const kit::Value& value)
{
    doneLoadingTableViewData();
    // Other results are not stored, so a refused request doesn't use up the day and the next
    // opening asks again.
    if (getIntValueForKey(value, "retcode", 0) == 1) {
        if (auto written = kit::Archive::write(cacheFile(), value); written.isError())
            kit::log::warning("today's matches not cached: " + written.error().message);
        entries() = TodayMatchRequests::members(value);
        setShowLoadMore(false);
    }
    freshViewWithConnectError(false);
}

} // namespace zelmora
