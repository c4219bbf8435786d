#pragma once

// The signed-in member's own page, the root of tab 4: one table whose header (PersonalHeaderView)
// holds the avatar, the settings button, the go buttons and the switch bar, and whose rows belong
// to the page shown (photos, info, contacts). Behind the header lies a picture that stretches as
// the table is pulled down; a pull of 60 points refreshes the page shown (not the contacts). A
// one-line ad banner may take the bottom 22 points. A member without an avatar is asked for one
// once, and a tap on the avatar uploads a new one at once.
//
// Ownership: the screen owns its pages, header, table, spinner and banner; pages and header report
// back through weak links.

#include "Handoff/ZMAdMobDelegate.h"
#include "Parent/PersonalSwitchHost.h"
#include "Profile/PersonalHeaderViewDelegate.h"

#include "kit/ui/AlertView.h"

#include <array>
#include <memory>
#include <string>

namespace kit::ui {
class ActivityIndicatorView;
class Image;
class ImageView;
class TableView;
} // namespace kit::ui

namespace zelmora {

class PersonalHeaderView;
class PersonalSwitchController;
class SingleAdBanner;

class PersonalViewController final : public PersonalSwitchHost,
                                     public PersonalHeaderViewDelegate,
                                     public ZMAdMobDelegate,
                                     public kit::ui::AlertViewDelegate {
    struct Private {
        explicit Private() = default;
    };

public:
    static constexpr int32_t kScreenCode = 4;
    static constexpr int kPhotos = 1;
    static constexpr int kInfo = 2;
    static constexpr int kContacts = 3;
    static constexpr double kRefreshPull = -60;
    static kit::ui::Rect activityRest() { return { 20, -25, 20, 20 }; }
    static constexpr double kAdHeight = 22;
    static constexpr int kNoAvatarAlertTag = 11;
    static constexpr unsigned kUploadAvatarCatalog = 10;

    static std::shared_ptr<PersonalViewController> create();
    explicit PersonalViewController(Private);
    ~PersonalViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    std::shared_ptr<kit::ui::TableView> tableView() const override { return m_tableView; }
    int tableStyle() const override { return m_tableStyle; }
    void setTableStyle(int style);
    void updateImg() override;
    void personalTableDidEndDragging() override;
    void startRefreshData();
    void endRefreshData(PersonalSwitchController& page) override;

    void personalHeaderViewSet(PersonalHeaderView&) override;
    void personalHeaderViewAvatar(PersonalHeaderView&) override;
    void personalHeaderViewGo(PersonalHeaderView&, int tag) override;
    void personalHeaderViewSwitchTo(PersonalHeaderView&, int tag) override;

    void uploadAvatar();
    void uploadAvatarReturn(const kit::Value& reply);
    void uploadAvatarFailed(const std::string& err);
    // Takes a picked photo as the new avatar (the photo picker's finish).
    void didPickAvatar(std::shared_ptr<kit::ui::Image> image);
    void tHttpAsyncActionSucess(uint32_t catalog, const kit::Value& value) override;
    void tHttpAsyncActionFailed(uint32_t catalog, const std::string& err) override;

    void clickedButtonAtIndex(kit::ui::AlertView& alert, int buttonIndex) override;
    void adRequestFinished() override;
    void adViewCanceled() override;
    void purchaseSuccessed(PurchaseEngine& engine, std::shared_ptr<ProductInfo> product) override;
    void purchaseFailed(PurchaseEngine& engine, std::shared_ptr<ProductInfo> product,
        const std::string& error) override;

    const std::shared_ptr<PersonalHeaderView>& personalHeaderView() const { return m_personalHeaderView; }

private:
    void createControllers();
    void createTable();
    void createActivityView();
    void createAdverseBanner();
    void notifyNoPhoto();
    void setActivityFrame();
    void reSetActivityFrame();
    void updateStatusBar();
    bool isAloneOnStack() const;
    void showNavigationBar();
    void openActivities();
    PersonalSwitchController* activePage() const;
    bool anyPageRefreshing() const;

    std::shared_ptr<kit::ui::TableView> m_tableView;
    std::array<std::shared_ptr<PersonalSwitchController>, 3> m_controllersAry;
    int m_tableStyle = 0;
    std::shared_ptr<kit::ui::ImageView> m_imgProfile;
    double m_imgProfileWidth = 0;
    double m_imgProfileHeight = 0;
    std::shared_ptr<kit::ui::Image> m_uploadAvatarImage;
    std::shared_ptr<PersonalHeaderView> m_personalHeaderView;
    double m_yOffset = 0;
    std::shared_ptr<kit::ui::ActivityIndicatorView> m_activityView;
    std::shared_ptr<SingleAdBanner> m_adViewCtr;
};

} // namespace zelmora
