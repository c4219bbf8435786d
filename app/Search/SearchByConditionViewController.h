#pragma once

// The condition form: sex, place, age and height ranges, education, income, marital status, house
// and car, and ten more properties behind the "more" row. Values are chosen on the property picker
// laid at the bottom of the form; the search button stores the working set in the member's
// `searchCondition.dat` (keeping the archive's other entries), tells the delegate to run a
// condition search and pops the form. When the set cannot be stored the member is told and no
// search runs on the old conditions.
//
// The house and car rows are locked while the service offers the "searchc" products: tapping one
// offers them, and a completed purchase unlocks both for the form's life.

#include "Parent/ATViewController.h"
#include "Handoff/PropertyPickerDelegate.h"
#include "Search/SearchCondition.h"
#include "Search/SearchConditionSet.h"
#include "Search/SearchConfigForm.h"

#include "kit/ui/TableViewDataSource.h"
#include "kit/ui/TableViewDelegate.h"

#include <memory>
#include <optional>
#include <string>

namespace kit::ui {
class TableView;
}

namespace zelmora {

class PropertyPickerViewController;
class SearchConfigDelegate;

class SearchByConditionViewController final : public ATViewController,
                                              public SearchConfigForm,
                                              public PropertyPickerDelegate,
                                              public kit::ui::TableViewDataSource,
                                              public kit::ui::TableViewDelegate {
public:
    static constexpr int kBasicSection = 0;
    static constexpr int kMoreSection = 1;
    static constexpr const char* kSearchcKind = "searchc";

    static std::shared_ptr<SearchByConditionViewController> create();
    SearchByConditionViewController();

    void setDelegate(std::weak_ptr<SearchConfigDelegate> delegate) { m_delegate = std::move(delegate); }

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    int getSearchType() const override { return kConditionType; }
    // The condition text, after storing the working set; nothing when it could not be stored.
    std::optional<std::string> getSearchConditionsResult() override;
    std::string generateSearchCondition() const;
    bool loadDefaultSearchCondition();
    [[nodiscard]] kit::Status saveSearchCondition() const;
    void doSearch();

    void didSelectValue(const std::string& value, const std::string& secondValue, int propertyTag) override;
    void didCloseByUser() override;
    void purchaseSuccessed(PurchaseEngine& engine, std::shared_ptr<ProductInfo> product) override;
    void purchaseFailed(PurchaseEngine& engine, std::shared_ptr<ProductInfo> product, const std::string& error) override;

    void showPropertyPicker();
    void hidePropertyPicker();

    int numberOfSectionsInTableView(kit::ui::TableView&) override { return 2; }
    int numberOfRowsInSection(kit::ui::TableView&, int section) override;
    std::shared_ptr<kit::ui::TableViewCell> cellForRowAtIndexPath(kit::ui::TableView& tableView,
        kit::ui::IndexPath indexPath) override;
    double heightForRowAtIndexPath(kit::ui::TableView&, kit::ui::IndexPath) override;
    void didSelectRowAtIndexPath(kit::ui::TableView& tableView, kit::ui::IndexPath indexPath) override;

private:
    // The property code of a row; empty for the sex and toggle rows.
    std::optional<std::string> codeAt(kit::ui::IndexPath indexPath) const;
    std::optional<kit::ui::IndexPath> indexPathOf(const std::string& code) const;
    std::string descriptionValueFor(const std::string& code) const;
    bool isLockedRow(const std::string& code) const;
    void toggleMore();
    void openPicker(const std::string& code, kit::ui::IndexPath indexPath);
    void reportPickerEvent(const std::string& code);
    void takeStartingSet();

    std::shared_ptr<kit::ui::TableView> m_tableView;
    SearchCondition m_searchCondition;
    SearchConditionSet m_searchConditionDic;
    kit::Value m_refrenceDic = kit::Value::object();
    std::shared_ptr<PropertyPickerViewController> m_properPickerViewCtr;
    std::weak_ptr<SearchConfigDelegate> m_delegate;
    bool m_showMore = false;
    bool m_lock = false;
};

} // namespace zelmora
