#pragma once

// My gifts: the gifts received and the gifts given, as two lists under a two-segment control
// (`gotoIndex` 0 received, 1 given; anything above 1 counts as 0), and a bar button to the gift
// box. Each list loads when first shown and keeps what it loaded when the member switches back.

#include "Custom/MySegmentedControlDelegate.h"
#include "Parent/ATViewController.h"

#include <array>
#include <memory>

namespace zelmora {

class PersonGiftListViewController;

class MyGiftViewController final : public ATViewController, public MySegmentedControlDelegate {
    struct Private {
        explicit Private() = default;
    };

public:
    static constexpr double kContentTop = 55;

    static std::shared_ptr<MyGiftViewController> create();
    explicit MyGiftViewController(Private);

    void viewDidLoad() override;
    void setGotoIndex(unsigned index) { m_gotoIndex = index > 1 ? 0 : index; }
    void goToGiftAccount();
    void mySegmentedValueChanged(int index) override;
    // Pushes a screen the lists ask for onto this screen's navigation.
    void pushScreen(ScreenRequest request) { pushRegisteredScreen(std::move(request)); }

private:
    std::array<std::shared_ptr<PersonGiftListViewController>, 2> m_segmentedViewControllers;
    std::shared_ptr<PersonGiftListViewController> m_activeViewController;
    std::shared_ptr<kit::ui::View> m_contentView;
    unsigned m_gotoIndex = 0;
};

} // namespace zelmora
