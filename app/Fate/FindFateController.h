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

    const std::shared_ptr<kit::ui::ImageView>& topImageView() const { return m_topImageView; }
    const std::shared_ptr<kit::ui::Button>& findFateBtn() const { return m_findFateBtn; }
    const std::shared_ptr<kit::ui::Button>& findWeekBtn() const { return m_findWeekBtn; }

private:
    std::shared_ptr<kit::ui::Button> entryButton(double x, double y, const char* image, const char* titleKey);
    void findFate();
    void findWeek();

    std::shared_ptr<kit::ui::ImageView> m_topImageView;
    std::shared_ptr<kit::ui::Button> m_findFateBtn;
    std::shared_ptr<kit::ui::Button> m_findWeekBtn;
};

} // namespace zelmora
