#pragma once

// The older, fixed-layout account page: the member's services with their end and balance (or a
// tip with a button to get one), the gifts received, and the two stamp counts. Before the first
// answer it shows the stamp rows alone, without counts. A row's button leads to buying (the buy
// centre, the gift store) or takes the free read-mail stamp; a tap on a row folds out what it is
// about. Refreshes from its bar button and after every completed purchase.

#include "Common/JumpCodes.h"
#include "Parent/ATViewController.h"
#include "Purchase/PurchaseAccountRequests.h"

#include "kit/foundation/NotificationCenter.h"
#include "kit/ui/AlertView.h"
#include "kit/ui/TableViewDataSource.h"
#include "kit/ui/TableViewDelegate.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kit::ui {
class Button;
class FolderTableView;
}

namespace zelmora {

class ServiceDetailView;

class MyAccountViewController final : public ATViewController, public kit::ui::TableViewDataSource,
                                      public kit::ui::TableViewDelegate, public kit::ui::AlertViewDelegate {
    struct Private {
        explicit Private() = default;
    };

public:
    static constexpr int32_t kScreenCode = JumpCode::AccountCentre;
    static constexpr int kCellViewTag = 11;

    static std::shared_ptr<MyAccountViewController> create();
    explicit MyAccountViewController(Private);
    ~MyAccountViewController() override;

    void viewDidLoad() override;

    // None until the first answer.

    void getAllService();
    void getStampInfo();
    void getReadMailStamp();
    void btnClicked(kit::ui::Button& button);
    static bool isGotTheReadMailStamp();
    static void recordHasGotTheReadMailStamp();

    void tHttpAsyncActionSucess(uint32_t catalog, const kit::Value& value) override;
    void tHttpAsyncActionFailed(uint32_t catalog, const std::string& err) override;
    void clickedButtonAtIndex(kit::ui::AlertView& alertView, int buttonIndex) override;

    int numberOfSectionsInTableView(kit::ui::TableView&) override;
    int numberOfRowsInSection(kit::ui::TableView&, int section) override;
    std::shared_ptr<kit::ui::TableViewCell> cellForRowAtIndexPath(kit::ui::TableView& tableView,
        kit::ui::IndexPath indexPath) override;
    double heightForRowAtIndexPath(kit::ui::TableView&, kit::ui::IndexPath) override;
    double heightForHeaderInSection(kit::ui::TableView&, int) override;
    std::shared_ptr<kit::ui::View> viewForHeaderInSection(kit::ui::TableView&, int section) override;
    void didSelectRowAtIndexPath(kit::ui::TableView& tableView, kit::ui::IndexPath indexPath) override;

private:
    void getAllServiceReturn(const kit::Value& value);
    void getStampInfoReturn(const kit::Value& value);
    void getReadMailStampReturn(const kit::Value& value);
    void setStampCounts(int num, int kxnum);
    void send(const PurchaseRequest& request);
    bool isLoading() const;
    // The kind of row shown at the index path (MyAccountCellView's types).
    int rowType(kit::ui::IndexPath indexPath) const;
    std::optional<std::string> summaryOf(kit::ui::IndexPath indexPath) const;
    std::string countText(const char* key) const;

    std::optional<std::vector<MyAccountService>> m_entries;
    // Count texts under "Zelmora_Stamp_Left", "ReadMail_Stamp_Left" and "gift".
    kit::Value m_stampsDicIfo = kit::Value::object();
    std::shared_ptr<kit::ui::FolderTableView> m_tableView;
    std::shared_ptr<ServiceDetailView> m_serviceDetailView;
    kit::ObserverToken m_successObserver;
};

} // namespace zelmora
