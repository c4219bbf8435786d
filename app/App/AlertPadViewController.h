#pragma once

// The prompt for the tablet edition: a full-window picture with a button to the edition's store
// page and two buttons that close the prompt.

#include "kit/ui/ViewController.h"

#include <memory>

namespace kit::ui {
class Button;
}

namespace zelmora {

class AlertPadViewController : public kit::ui::ViewController {
public:
    static constexpr int kStoreButtonTag = 999;

    static std::shared_ptr<AlertPadViewController> create();

    void loadView() override;
    void viewDidLoad() override;

    // The store page of the tablet edition, on the store host.
    static std::string storePageAddress();

private:
    std::shared_ptr<kit::ui::Button> addButton(kit::ui::Rect frame, bool highlightedBackground, void (AlertPadViewController::*action)());
    void openStorePage();
    void closePrompt();
};

} // namespace zelmora
