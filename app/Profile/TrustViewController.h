#pragma once

// A member's credibility score: the header with the overall score and the radar chart of the seven
// partial scores, and, on the signed-in member's own page only, one row per partial score that is
// not yet full, each leading by a jump code to where it can be raised. The page asks once when its
// view loads.

#include "Parent/ATViewController.h"
#include "Profile/ProfileRequests.h"

#include "kit/ui/TableViewDataSource.h"
#include "kit/ui/TableViewDelegate.h"

#include <memory>
#include <vector>

namespace kit::ui {
class TableView;
}

namespace zelmora {

class EmptyContentView;

class TrustViewController final : public ATViewController, public kit::ui::TableViewDataSource,
                                  public kit::ui::TableViewDelegate {
    struct Private {
        explicit Private() = default;
    };

public:
    static constexpr int32_t kScreenCode = 605;
    static constexpr double kRowHeight = 35;

    static std::shared_ptr<TrustViewController> init();
    explicit TrustViewController(Private);
    ~TrustViewController() override;

    void setTheUser(std::shared_ptr<UserInfo> user) { m_theUser = std::move(user); }

    // The jump code of a row's partial score.
    static int jumpCodeFor(const std::string& entry);

    void viewDidLoad() override;
    void tHttpAsyncActionSucess(uint32_t catalog, const kit::Value& value) override;
    void tHttpAsyncActionFailed(uint32_t catalog, const std::string& err) override;

    int numberOfRowsInSection(kit::ui::TableView&, int section) override;
    std::shared_ptr<kit::ui::TableViewCell> cellForRowAtIndexPath(kit::ui::TableView&, kit::ui::IndexPath indexPath) override;
    double heightForRowAtIndexPath(kit::ui::TableView&, kit::ui::IndexPath) override { return kRowHeight; }
    void didSelectRowAtIndexPath(kit::ui::TableView& table, kit::ui::IndexPath indexPath) override;

private:
    bool isOwnPage() const;
    void createTrustTable();
    void createEmptyContentView();
    void getTrust();
    void getTrustReturn(const TrustReply& reply);
    void freshViewWithConnectError(bool connectError);

    std::shared_ptr<UserInfo> m_theUser;
    std::shared_ptr<kit::ui::TableView> m_tableView;
    std::vector<TrustReply::Entry> m_entries;
    std::shared_ptr<EmptyContentView> m_noContentView;
};

} // namespace zelmora
