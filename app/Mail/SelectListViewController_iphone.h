#pragma once

// A short numbered list of texts to pick one from: the quick phrases shipped in "QuickSend"
// ("reply" for source 0, "send" for 1), the member's saved templates (source 2, or a list given by
// the caller) or the values of a dictionary. Rows are sized so that eleven fill the view, which
// does not scroll. A pick goes to the delegate, which pops the list itself.

#include "Mail/SelectListViewControllerDelegate_iphone.h"

#include "kit/foundation/ValueFwd.h"
#include "kit/ui/TableViewDataSource.h"
#include "kit/ui/TableViewDelegate.h"
#include "kit/ui/ViewController.h"

#include <memory>
#include <string>
#include <vector>

namespace kit::ui {
class TableView;
}

namespace zelmora {

class SelectListViewController_iphone final : public kit::ui::ViewController,
                                              public kit::ui::TableViewDataSource,
                                              public kit::ui::TableViewDelegate {
    struct Private {
        explicit Private() = default;
    };

public:
    static constexpr int kSourceReply = 0;
    static constexpr int kSourceSend = 1;
    static constexpr int kSourceTemplates = 2;

    static std::shared_ptr<SelectListViewController_iphone> initWithSource(int source);
    static std::shared_ptr<SelectListViewController_iphone> initWithList(std::vector<std::string> list);
    static std::shared_ptr<SelectListViewController_iphone> initWithDic(const kit::Value& dictionary);
    SelectListViewController_iphone(Private, std::vector<std::string> list);

    // The phrases of the bundle's "QuickSend" list under `key` ("send" or "reply").
    static std::vector<std::string> quickSendPhrases(const char* key);

    void viewDidLoad() override;

    void setDelegate(std::weak_ptr<SelectListViewControllerDelegate_iphone> delegate)
    {
        m_delegate = std::move(delegate);
    }

    int numberOfRowsInSection(kit::ui::TableView&, int section) override;
    std::shared_ptr<kit::ui::TableViewCell> cellForRowAtIndexPath(kit::ui::TableView& tableView,
        kit::ui::IndexPath indexPath) override;
    double heightForRowAtIndexPath(kit::ui::TableView&, kit::ui::IndexPath) override;
    double heightForHeaderInSection(kit::ui::TableView&, int section) override;
    std::shared_ptr<kit::ui::View> viewForHeaderInSection(kit::ui::TableView&, int section) override;
    void didSelectRowAtIndexPath(kit::ui::TableView& tableView, kit::ui::IndexPath indexPath) override;

private:
    double rowHeight();
    std::shared_ptr<kit::ui::TableViewCell> makeCell(kit::ui::TableView& tableView);

    std::vector<std::string> m_list;
    std::weak_ptr<SelectListViewControllerDelegate_iphone> m_delegate;
    std::shared_ptr<kit::ui::TableView> m_tableView;
};

} // namespace zelmora
