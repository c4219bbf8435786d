#pragma once

// The members carrying one impression tag, thirteen a page, as the search tab lists members (rows
// with a greeting button, a load-more row, pull-down refresh, the profile on a tap) but without its
// search field, condition button and hot keywords. Members are filtered by the stored search
// conditions, else by the member's own partner wishes, else by a default for the member's sex.
// Pages continue where the service says the last one ended; a pull-down starts again and its
// reply replaces the list. A failed page keeps what is listed.

#include "Handoff/ImpressSearchScreen.h"
#include "Search/SearchTableViewController.h"

#include "kit/foundation/Value.h"

#include <memory>
#include <string>

namespace zelmora {

class ImpressSearchViewController final : public SearchTableViewController, public ImpressSearchScreen {
public:
    static constexpr int kMemberRowStyle = 8;

    static std::shared_ptr<ImpressSearchViewController> create();
    ImpressSearchViewController();

    void viewDidLoad() override;
    bool shouldAutorotateToInterfaceOrientation(kit::ui::InterfaceOrientation orientation) override;

    void setStrLanguage(std::string strLanguage) override { m_strLanguage = std::move(strLanguage); }
    void setImpressAry(kit::Value impressAry) override { m_impressAry = std::move(impressAry); }
    void setImpressId(int impressId) override { m_impressId = impressId; }
    void setTitleStr(std::string titleStr) override { m_titleStr = std::move(titleStr); }

    void loadSearchInfo();
    void doSearch() override;
    void researchUsers() override;
    void setNavBar() override { }
    void impressSearchReturn(const kit::Value& value);
    void impressSearchFailed(const std::string& error);

    void tHttpAsyncActionSucess(uint32_t catalog, const kit::Value& value) override;
    void tHttpAsyncActionFailed(uint32_t catalog, const std::string& err) override;
    std::shared_ptr<kit::ui::TableViewCell> cellForRowAtIndexPath(kit::ui::TableView& tableView,
        kit::ui::IndexPath indexPath) override;

protected:
    int memberRowStyle() const override { return kMemberRowStyle; }

private:
    int m_impressId = 0;
    std::string m_titleStr;
    kit::Value m_impressAry = kit::Value::array();
    std::string m_strLanguage;
    std::string m_search_condition;
    int m_page = 0;
    bool m_reSearch = false;
    bool m_beginSearch = false;
};

} // namespace zelmora
