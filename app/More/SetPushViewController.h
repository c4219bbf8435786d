#pragma once

// The push settings: four switches of how the service pushes to this device, saved in the member's
// settings archive only once the service has accepted them, and two device switches (sound and
// vibration) that are stored the moment they change. Changes of the first kind that the service
// has not accepted are dropped when the screen goes.

#include "More/PushSetting.h"
#include "Parent/ATViewController.h"

#include "kit/ui/TableView.h"

#include <memory>
#include <vector>

namespace kit::ui {
class Control;
class Switch;
}

namespace zelmora {

struct MoreRequest;

class SetPushViewController final : public ATViewController,
                                    public kit::ui::TableViewDataSource,
                                    public kit::ui::TableViewDelegate {
public:
    static constexpr int32_t kAdTag = 801;
    // Switch tags.
    static constexpr int kTagPushOn = 0;
    static constexpr int kTagPushFull = 1;
    static constexpr int kTagPushSleep = 2;
    static constexpr int kTagPushInstant = 3;
    static constexpr int kTagSound = 4;
    static constexpr int kTagShake = 5;

    static std::shared_ptr<SetPushViewController> create();
    SetPushViewController();
    ~SetPushViewController() override;

    void viewDidLoad() override;

    void loadLocalSetting();
    void saveLocalSetting();
    void switchValueChanged(kit::ui::Switch& sender);
    void saveSetting();
    void commitPushSetting();
    void commitPushSettingReturn(const kit::Value& reply);
    void commitPushSettingFailed(const std::string& err);
    void getPushSetting();
    void getPushSettingReturn(const kit::Value& reply);

    void tHttpAsyncActionSucess(uint32_t catalog, const kit::Value& value) override;
    void tHttpAsyncActionFailed(uint32_t catalog, const std::string& err) override;

    int numberOfSectionsInTableView(kit::ui::TableView&) override { return 2; }
    int numberOfRowsInSection(kit::ui::TableView&, int section) override;
    std::shared_ptr<kit::ui::TableViewCell> cellForRowAtIndexPath(kit::ui::TableView& tableView,
        kit::ui::IndexPath indexPath) override;
    std::string titleForFooterInSection(kit::ui::TableView&, int section) override;
    double heightForRowAtIndexPath(kit::ui::TableView&, kit::ui::IndexPath) override { return 50; }

private:
    struct Row {
        const char* captionKey;
        int switchTag;
    };
    static const std::vector<Row>& rowsOf(int section);
    bool isOn(int switchTag) const;
    void startRequest(const MoreRequest& request);

    std::shared_ptr<kit::ui::TableView> m_tableView;
    PushSetting m_setting;
};

} // namespace zelmora
