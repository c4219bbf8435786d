#pragma once

// The three-form search container: the condition form, the member-number form and the nickname
// form as segments under one search button. The button is enabled for the condition form, and for
// the other two only with text typed. A member number opens that member's profile (numbers above
// 1000000 are the shown member numbers, uid + 1000000); a nickname opens the keyword result list;
// the condition form's search goes to the container's delegate, and the container pops.
//
// Nothing in the program opens the container yet; it is registered so it can be opened by name.
// Opened so, it has no delegate, and its condition search opens the result list on the
// conditions the form stored.

#include "Parent/CustomSegmentsViewController.h"

#include "kit/ui/AlertView.h"

#include <memory>
#include <optional>
#include <string>

namespace zelmora {

class SearchConfigDelegate;
class SearchConfigForm;

class SearchsConfigViewController final : public CustomSegmentsViewController, public kit::ui::AlertViewDelegate {
public:
    static constexpr uint32_t kProfileComeFrom = 202;
    static constexpr uint32_t kMemberNumberBase = 1000000;
    static constexpr int kNoUserAlertTag = 11;

    static std::shared_ptr<SearchsConfigViewController> create();
    SearchsConfigViewController();

    void setDelegate(std::weak_ptr<SearchConfigDelegate> delegate) { m_delegate = std::move(delegate); }

    std::vector<std::shared_ptr<kit::ui::ViewController>> segmentedViewControllerContent() override;
    void viewDidLoad() override;
    bool shouldAutorotateToInterfaceOrientation(kit::ui::InterfaceOrientation orientation) override;

    // The shown form's text (none for the condition form, which needs none).
    void setSearchBarButtonItemEnabled(const std::optional<std::string>& text);
    void doSearch();
    void notifyNoUser();
    void clickedButtonAtIndex(kit::ui::AlertView&, int) override { }

    // The member id a typed member number stands for; none for no member.
    static std::optional<uint32_t> memberIdForNumber(const std::string& text);

private:
    std::shared_ptr<SearchConfigForm> shownForm() const;
    void openProfile(const std::string& memberNumber);
    void openNicknameResults();
    void openConditionResults(int searchType);

    std::shared_ptr<kit::ui::BarButtonItem> m_searchButtonItem;
    std::weak_ptr<SearchConfigDelegate> m_delegate;
};

} // namespace zelmora
