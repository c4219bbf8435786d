/*
 * Declares a screen that serves as its own table's data source and delegate and also receives
 * finished icon downloads. Control enters through viewDidLoad, which starts the request; the two
 * tHttpAsyncAction handlers then feed the list that the row methods read. The table, the
 * placeholder and the avatar loader all work from that one list.
 */
#pragma once

// This week's fates: the members the daily fate search found for the member during the current
// week, each with the moment of the fate, in one reply without paging or reload. A row opens the
// member's profile.

#include "Connect/IconDownloader.h"
#include "Parent/ATViewController.h"
#include "Parent/MemberAvatarLoader.h"

#include "kit/foundation/ValueFwd.h"
#include "kit/ui/TableViewDataSource.h"
#include "kit/ui/TableViewDelegate.h"

#include <memory>
#include <string>
#include <vector>

namespace kit::ui {
class TableView;
}

namespace zelmora {

// Forward declarations are enough for shared_ptr members and parameters; MemberAvatarLoader is
// held by value, so its header has to be included.
class EmptyContentView;
class HurtView;
class UserInfo;

class WeekFindController final : public ATViewController,
                                 public kit::ui::TableViewDataSource,
                                 public kit::ui::TableViewDelegate,
                                 public IconDownloaderDelegate {
public:
    static constexpr double kRowHeight = 88;

    // The screen must be owned by a shared_ptr, because viewDidLoad hands out shared references to
    // it as data source and delegate.
    static std::shared_ptr<WeekFindController> create();
    WeekFindController();
    ~WeekFindController() override;

    void viewDidLoad() override;

    void getWeekFate();
    void getWeekFateReturn(const kit::Value& value);
    void freshViewWithConnectError(bool connectError);
    void tHttpAsyncActionSucess(uint32_t catalog, const kit::Value& value) override;
    void tHttpAsyncActionFailed(uint32_t catalog, const std::string& err) override;
    void cancelAllActions() override;

    int numberOfRowsInSection(kit::ui::TableView& tableView, int section) override;
    double heightForRowAtIndexPath(kit::ui::TableView& tableView, kit::ui::IndexPath indexPath) override;
    std::shared_ptr<kit::ui::TableViewCell> cellForRowAtIndexPath(kit::ui::TableView& tableView,
        kit::ui::IndexPath indexPath) override;
    void didSelectRowAtIndexPath(kit::ui::TableView& tableView, kit::ui::IndexPath indexPath) override;
    void scrollViewDidEndDragging(kit::ui::ScrollView& scrollView, bool willDecelerate) override;
    void scrollViewDidEndDecelerating(kit::ui::ScrollView& scrollView) override;
    void appImageDidLoad(kit::ui::IndexPath indexPath) override;

private:
    void showNoFateNotice();
    void loadImagesForOnscreenRows();
    std::weak_ptr<IconDownloaderDelegate> downloadDelegate();

    // A row number is the index into this list, so its order is the order on screen.
    std::vector<std::shared_ptr<UserInfo>> m_entriesList;
    std::shared_ptr<kit::ui::TableView> m_weekFateTable;
    std::shared_ptr<EmptyContentView> m_noContentView;
    MemberAvatarLoader m_avatars;
};

} // namespace zelmora
