#pragma once

// The about page: the logo, a short text, two rows (the version, or the offer of a newer one from
// the store, and the update log) and the copyright line at the bottom.

#include "kit/ui/TableView.h"
#include "kit/ui/ViewController.h"

#include <memory>

namespace kit::ui {
class Label;
}

namespace zelmora {

class AboutViewController final : public kit::ui::ViewController,
                                  public kit::ui::TableViewDataSource,
                                  public kit::ui::TableViewDelegate {
public:
    static std::shared_ptr<AboutViewController> create();
    AboutViewController();

    void viewDidLoad() override;

    int numberOfSectionsInTableView(kit::ui::TableView&) override { return 1; }
    int numberOfRowsInSection(kit::ui::TableView&, int) override { return 2; }
    std::shared_ptr<kit::ui::TableViewCell> cellForRowAtIndexPath(kit::ui::TableView& tableView,
        kit::ui::IndexPath indexPath) override;
    void didSelectRowAtIndexPath(kit::ui::TableView& tableView, kit::ui::IndexPath indexPath) override;

private:
    static std::shared_ptr<kit::ui::Label> textLabel(kit::ui::Rect frame, const char* key);
    static std::shared_ptr<kit::ui::View> versionAccessory();
    static bool hasNewVersion();

    std::shared_ptr<kit::ui::TableView> m_tableView;
};

} // namespace zelmora
