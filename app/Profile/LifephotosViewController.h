#pragma once

// The member's life photos on a screen of their own (jump 602): the life-photo page across the
// whole table, without pull-to-refresh or header. Purchases made here are not passed to the page,
// so an upload refused for the album limit is not sent again.

#include "Parent/PersonalSwitchHost.h"

#include <memory>

namespace kit::ui {
class TableView;
}

namespace zelmora {

class PersonalPhotoController;

class LifephotosViewController final : public PersonalSwitchHost {
public:
    static std::shared_ptr<LifephotosViewController> initWithNibName();
    LifephotosViewController();

    void viewDidLoad() override;

    std::shared_ptr<kit::ui::TableView> tableView() const override { return m_tableView; }

private:
    std::shared_ptr<kit::ui::TableView> m_tableView;
    std::shared_ptr<PersonalPhotoController> m_personalPhotoController;
};

} // namespace zelmora
