#pragma once

// The contacts menu, the third page of the me page: seven fixed rows, each opening one of the
// member's relation lists on the me page's navigation controller.

#include "Parent/PersonalSwitchController.h"

#include <array>
#include <memory>
#include <string>

namespace zelmora {

class PersonalContactsController final : public PersonalSwitchController {
public:
    struct Row {
        const char* icon;
        const char* textKey;
        const char* screen; // The class name the row's screen is registered under.
    };
    static constexpr int kRowCount = 7;
    static const std::array<Row, kRowCount>& rows();

    using PersonalSwitchController::PersonalSwitchController;

    void startWork() override;

    int numberOfRowsInSection(kit::ui::TableView& tableView, int section) override;
    std::shared_ptr<kit::ui::TableViewCell> cellForRowAtIndexPath(kit::ui::TableView& tableView,
        kit::ui::IndexPath indexPath) override;
    void didSelectRowAtIndexPath(kit::ui::TableView& tableView, kit::ui::IndexPath indexPath) override;

    std::shared_ptr<kit::ui::TableViewCell> tableviewCellWithReuseIdentifier(const std::string& identifier);
};

} // namespace zelmora
