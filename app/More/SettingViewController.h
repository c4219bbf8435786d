#pragma once

// The location settings: sharing the device's location, the alert when another member comes near
// and its radius. Saving sends the radius to the location service and stores the three values only
// once the service has accepted it; the smallest radius is first checked against the member's paid
// services, and without one the service centre is offered instead.

#include "More/LocationSetting.h"
#include "Parent/ATViewController.h"

#include "kit/ui/ActionSheet.h"
#include "kit/ui/TableView.h"

#include <memory>

namespace kit::ui {
class SegmentedControl;
class Switch;
}

namespace zelmora {

class SettingViewController final : public ATViewController,
                                    public kit::ui::TableViewDataSource,
                                    public kit::ui::TableViewDelegate,
                                    public kit::ui::ActionSheetDelegate {
public:
    static constexpr int32_t kAdTag = 802;
    static constexpr int kTagShareLoc = 11;
    static constexpr int kTagDisAlert = 12;

    static std::shared_ptr<SettingViewController> create();
    SettingViewController();
    ~SettingViewController() override;

    void viewDidLoad() override;

    void loadLocalSetting();
    void saveLocalSetting();
    void switchValueChanged(kit::ui::Switch& sender);
    void segmentValueChanged(kit::ui::SegmentedControl& sender);
    void saveSetting();
    void checkIsVIP();
    void checkIsVIPReturn(const kit::Value& reply);
    void checkIsVIPFailed(const std::string& err);
    void uploadLocationNotifyDistance();
    void uploadLocationNotifyDistanceReturn(const kit::Value& reply);
    void uploadLocationNotifyDistanceFailed(const std::string& err);

    void clickedButtonAtIndex(kit::ui::ActionSheet& actionSheet, int buttonIndex) override;
    void tHttpAsyncActionSucess(uint32_t catalog, const kit::Value& value) override;
    void tHttpAsyncActionFailed(uint32_t catalog, const std::string& err) override;

    int numberOfSectionsInTableView(kit::ui::TableView&) override { return 2; }
    int numberOfRowsInSection(kit::ui::TableView&, int section) override;
    std::shared_ptr<kit::ui::TableViewCell> cellForRowAtIndexPath(kit::ui::TableView& tableView,
        kit::ui::IndexPath indexPath) override;
    std::string titleForHeaderInSection(kit::ui::TableView&, int section) override;
    double heightForRowAtIndexPath(kit::ui::TableView&, kit::ui::IndexPath indexPath) override;

private:
    std::shared_ptr<kit::ui::TableViewCell> switchCell(kit::ui::TableView& tableView, const char* identifier,
        const char* captionKey, int tag, bool isOn);
    std::shared_ptr<kit::ui::TableViewCell> radiusCell(kit::ui::TableView& tableView);
    void offerServiceCenter();

    std::shared_ptr<kit::ui::TableView> m_tableView;
    LocationSetting m_setting;
};

} // namespace zelmora
