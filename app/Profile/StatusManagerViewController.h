/*
 * Declares a screen that is its own table data source and delegate, and that also receives the
 * replies to its requests. A caller uses init, then setProfilesArray, and then shows the view.
 * Saving runs from saveUserInfo through updateUserInfo to one of the two reply handlers.
 */
#pragma once

// The member's status: three choices, one per section, each explained by a footer, the current one
// checked. Save sends the chosen value; it becomes the member's only when the service accepts it.

#include "Parent/ATViewController.h"

#include "kit/foundation/Value.h"
#include "kit/ui/TableViewDataSource.h"
#include "kit/ui/TableViewDelegate.h"

#include <memory>
#include <string>
#include <vector>

namespace kit::ui {
class TableView;
}

namespace zelmora {

class StatusManagerViewController final : public ATViewController,
                                          public kit::ui::TableViewDataSource,
                                          public kit::ui::TableViewDelegate {
    // std::make_shared needs a public constructor; this private tag keeps outside code from
    // calling it, so screens come from init, which also loads the data.
    struct Private {
        explicit Private() = default;
    };

public:
    // Raising this also calls for a user_status_section_N text for the added section, as both
    // footers and values are derived from the section number.
    static constexpr int kChoices = 3;

    static std::shared_ptr<StatusManagerViewController> init();
    explicit StatusManagerViewController(Private);
    ~StatusManagerViewController() override;

    // The first code is the status field.
    void setProfilesArray(std::vector<std::string> codes) { m_profilesArray = std::move(codes); }

    void viewDidLoad() override;
    // Discards unsaved choices, since it loads the working dictionary again from the current
    // member.
    void initData();
    void updateLocalData();
    void saveUserInfo();
    void updateUserInfo();
    void updateUserInfoReturn(const kit::Value& reply);
    void tHttpAsyncActionSucess(uint32_t catalog, const kit::Value& value) override;
    void tHttpAsyncActionFailed(uint32_t catalog, const std::string& err) override;

    int numberOfSectionsInTableView(kit::ui::TableView&) override { return kChoices; }
    int numberOfRowsInSection(kit::ui::TableView&, int) override { return 1; }
    std::shared_ptr<kit::ui::TableViewCell> cellForRowAtIndexPath(kit::ui::TableView&,
        kit::ui::IndexPath indexPath) override;
    void didSelectRowAtIndexPath(kit::ui::TableView&, kit::ui::IndexPath indexPath) override;
    std::shared_ptr<kit::ui::View> viewForFooterInSection(kit::ui::TableView&, int section) override;
    double heightForFooterInSection(kit::ui::TableView&, int section) override;

private:
    std::string statusCode() const;
    void setSaveEnabled(bool enabled);
    double footerTextHeight(int section);

    // Holds the fields as edited on this screen, and stays an object so that it can be written by
    // key.
    kit::Value m_tmpDic = kit::Value::object();
    std::shared_ptr<kit::ui::TableView> m_tableView;
    std::vector<std::string> m_profilesArray;
};

} // namespace zelmora
