#pragma once

// The match settings: which text every greeting carries, the service's own or one the member
// writes (at most 1024 UTF-16 units). The choice is kept in the member's fateSet.dat and, for the
// running sign-in, in ShareData, where the greeting sender reads it for each greeting.
//
// Saving writes the file first; only a written file changes ShareData and shows the success tip.
// A write that fails, or a file that could not be read when the page opened, shows a failure and
// changes nothing. Leaving without saving changes nothing either.

#include "Common/TextViewCellDelegate.h"
#include "Parent/ATViewController.h"

#include "kit/foundation/NotificationCenter.h"
#include "kit/ui/TableView.h"
#include "kit/ui/TableViewDataSource.h"
#include "kit/ui/TableViewDelegate.h"

#include <memory>
#include <optional>
#include <string>

namespace kit::ui {
class TextView;
}

namespace zelmora {

class SetMatchViewController final : public ATViewController,
                                     public kit::ui::TableViewDataSource,
                                     public kit::ui::TableViewDelegate,
                                     public TextViewCellDelegate {
public:
    static constexpr int32_t kAdTag = 803;
    static constexpr size_t kMaxCustomLength = 1024;
    // The own greeting's text view shows no text of its own until one is saved; the tag names it
    // (the console types into it as "#8031").
    static constexpr int kContentTag = 8031;

    static std::shared_ptr<SetMatchViewController> create();
    SetMatchViewController();
    ~SetMatchViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    void saveSetting();

    int numberOfSectionsInTableView(kit::ui::TableView&) override { return 2; }
    int numberOfRowsInSection(kit::ui::TableView&, int section) override { return section == 0 ? 1 : 2; }
    std::shared_ptr<kit::ui::TableViewCell> cellForRowAtIndexPath(kit::ui::TableView& tableView,
        kit::ui::IndexPath indexPath) override;
    double heightForRowAtIndexPath(kit::ui::TableView&, kit::ui::IndexPath indexPath) override;
    void didSelectRowAtIndexPath(kit::ui::TableView& tableView, kit::ui::IndexPath indexPath) override;
    void scrollViewDidEndDecelerating(kit::ui::ScrollView&) override;
    void textContentBegin(const std::string& text, const std::string& cellID) override;

private:
    std::shared_ptr<kit::ui::TableViewCell> choiceCell(kit::ui::TableView& tableView, const char* textKey, bool chosen);
    std::shared_ptr<kit::ui::TableViewCell> contentCell(kit::ui::TableView& tableView);
    void choose(bool systemText);
    void keyboardDidShow();
    std::optional<std::string> refusalOf(const std::string& customText) const;
    void store(kit::Value settings, bool systemText, const std::string& typedText);
    void refuse(const char* reasonKey);
    std::string typedText() const;
    void scrollToTop();

    bool m_systemSet = true;
    std::optional<kit::Value> m_settingDic; // Nothing when fateSet.dat could not be read.
    std::shared_ptr<kit::ui::TextView> m_beingEdingTextView;
    std::shared_ptr<kit::ui::TableView> m_tableView;
    kit::ObserverToken m_keyboardDidShow;
};

} // namespace zelmora
