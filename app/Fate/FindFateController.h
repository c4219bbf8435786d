#pragma once

// The find-fate entry (screen code 408): a picture at the top and two big buttons, one to today's
// fate search (which hides the navigation bar on its way in) and one to this week's finds. Both
// screens are opened through the screen registry.

#include "Common/JumpCodes.h"
#include "Parent/ATViewController.h"

#include <memory>

namespace kit::ui {
class Button;
class ImageView;
class Label;
} // namespace kit::ui

namespace zelmora {

class FindFateController final : public ATViewController {
    struct Private {
        explicit Private() = default;
    };

public:
    static constexpr int32_t kAdTag = JumpCode::FindFate;

    static std::shared_ptr<FindFateController> create();
    explicit FindFateController(Private);

    void viewDidLoad() override;

private:
    std::shared_ptr<kit::ui::Button> entryButton(double x, double y, const char* image, const char* titleKey);
    void findFate();
    void findWeek();
};

} // namespace zelmora
