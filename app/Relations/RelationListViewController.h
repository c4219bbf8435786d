#pragma once

// What the focus list, the blacklist and the online reminders share: the members listed, the
// placeholder (created visible, showing only its picture until the first reply), the loading flag
// (true while any request of the screen runs), avatars of the rows on screen, the end-of-list and
// failure tips, the row-to-profile hand-off, and for the two lists with a row button the confirm
// sheet -> request -> row removal.
//
// A removal's reply removes the member the button was tapped for (`toSayHiUid`), wherever a list
// reply has moved it since, and nothing when that member is gone.
//
// When another screen lays this list inside its own page, it hands over its navigation controller
// (`setNavagationContainer`), which then carries the list's pushes.

#include "Connect/IconDownloader.h"
#include "Parent/MemberAvatarLoader.h"
#include "Parent/RefreshTableViewController.h"
#include "Relations/RelationPlaceholder.h"
#include "Relations/RelationRequests.h"

#include "kit/ui/ActionSheet.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kit::ui {
class Control;
class NavigationController;
} // namespace kit::ui

namespace zelmora {

class EmptyContentView;
class UserInfo;
class UserInfoCell;

class RelationListViewController : public RefreshTableViewController,
                                   public IconDownloaderDelegate,
                                   public kit::ui::ActionSheetDelegate {
public:
    static constexpr double kMemberRowHeight = 88;
    static constexpr double kEndOfListTipSeconds = 1.5;
    static constexpr double kFailureTipSeconds = 1.0;
    static constexpr float kTopInSet7 = 64;
    static constexpr int kRemovalSheetTag = 104;

    ~RelationListViewController() override;

    void viewDidLoad() override;

    // Loading.
    bool egoRefreshTableHeaderDataSourceIsLoading(EGORefreshTableHeaderView& view) override;
    void cancelAllActions() override;
    void freshViewWithConnectError(bool connectError);
    void tHttpAsyncActionSucess(uint32_t catalog, const kit::Value& value) override;
    void tHttpAsyncActionFailed(uint32_t catalog, const std::string& err) override;

    // Rows.
    int numberOfRowsInSection(kit::ui::TableView& tableView, int section) override;
    double heightForRowAtIndexPath(kit::ui::TableView& tableView, kit::ui::IndexPath indexPath) override;
    std::shared_ptr<kit::ui::TableViewCell> cellForRowAtIndexPath(kit::ui::TableView& tableView,
        kit::ui::IndexPath indexPath) override;
    void didSelectRowAtIndexPath(kit::ui::TableView& tableView, kit::ui::IndexPath indexPath) override;

    // Avatars.
    void scrollViewDidEndDragging(kit::ui::ScrollView& scrollView, bool willDecelerate) override;
    void scrollViewDidEndDecelerating(kit::ui::ScrollView& scrollView) override;
    void loadImagesForOnscreenRows();
    void appImageDidLoad(kit::ui::IndexPath indexPath) override;
    void cancelImageDownloadActions();

    // The removal sheet: button 0 confirms, any other changes nothing.
    void clickedButtonAtIndex(kit::ui::ActionSheet& sheet, int buttonIndex) override;

    void setNavagationContainer(std::weak_ptr<kit::ui::NavigationController> container)
    {
        m_navagationContainer = std::move(container);
    }

protected:
    RelationListViewController() = default;

    // What each list says and asks for.
    struct Removal {
        const char* sheetTitle = nullptr;
        const char* succeeded = nullptr;
        const char* failed = nullptr;
        RelationRequest (*request)(const RelationRequester&, uint32_t) = nullptr;
    };
    virtual void loadList() = 0;
    virtual void listReturn(const kit::Value& value) = 0;
    virtual void listFailed(const std::string& error) = 0;
    virtual const char* emptyTextKey() const = 0;
    // The placeholder's picture before the first reply; none when empty.
    virtual const char* firstImageName() const { return "coffee.png"; }
    virtual bool separatorsWhileListed() const { return true; }
    // Sets the row style and builds the new cell's controls.
    virtual void layoutCell(UserInfoCell& cell) = 0;
    virtual void clickOnCellButton(kit::ui::Control& sender) = 0;
    virtual Removal removal() const { return {}; }

    std::weak_ptr<IconDownloaderDelegate> downloadDelegate();
    bool signedIn() const;
    bool queueHoldsRequests() const;
    std::shared_ptr<kit::ui::TableViewCell> memberCell(kit::ui::TableView& tableView, kit::ui::IndexPath indexPath);
    // The end-of-list tip: `listedKey` while members are listed, else "focus_result_null".
    void showEndOfListTip(const char* listedKey);
    void showFailureTip(const std::string& error);
    // Opens the member's profile page, remembering the member for the return.
    void openProfile(size_t row);
    // The mail and chat pages take the whole screen: the tab bar hides while they are up.
    void pushScreen(ScreenRequest request, bool hidesBottomBar = false);
    void showLoginView();
    // Removes the member from the list; answers whether it was listed.
    bool removeEntry(const std::shared_ptr<UserInfo>& member);
    // On the return from the profile page: the member opened last, if still listed.
    std::shared_ptr<UserInfo> lookingMember() const;

    // Confirm -> request -> removal, for the row of the button tapped.
    void askToRemove(kit::ui::Control& sender);
    void confirmRemoval();
    void removalReturn(const kit::Value& value);

    std::vector<std::shared_ptr<UserInfo>> m_entriesList;
    MemberAvatarLoader m_avatars;
    RelationPlaceholder m_placeholder;
    uint32_t m_toSayHiUid = 0;
    std::weak_ptr<UserInfo> m_lookingMember;
    std::weak_ptr<kit::ui::NavigationController> m_navagationContainer;
};

} // namespace zelmora
