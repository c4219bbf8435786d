#pragma once

// The countdown to the next meet chance laid over the meet screen: "h mm ss" in digit pictures,
// one tick a second. An expiry lying two hours or more ahead (a clock set back) is brought back to
// two hours from now, on the screen and in its archive; at zero the screen fetches a new batch.

#include "kit/foundation/Date.h"
#include "kit/ui/View.h"

#include <array>
#include <memory>

namespace kit::ui {
class Image;
class ImageView;
} // namespace kit::ui

namespace zelmora {

class MeetViewController;
class TimerManager;

class MeetExpiredView final : public kit::ui::View {
    struct Private {
        explicit Private() = default;
    };

public:
    static constexpr size_t kDigitCount = 6;

    // Takes the container's next-chance date as its expiry and starts counting.
    static std::shared_ptr<MeetExpiredView> initWithFrame(kit::ui::Rect frame,
        std::weak_ptr<MeetViewController> withContainer);
    MeetExpiredView(Private, kit::ui::Rect frame);
    ~MeetExpiredView() override;

    void initViews();
    void countDown();

private:
    void addLabel(kit::ui::Rect frame, const char* key, bool bold, double size);
    void showDigits(long long seconds);

    std::shared_ptr<kit::ui::ImageView> m_groundView;
    kit::Date m_expireDate;
    std::shared_ptr<TimerManager> m_timeManager;
    std::array<std::shared_ptr<kit::ui::ImageView>, kDigitCount> m_digitViews;
    std::array<std::shared_ptr<kit::ui::Image>, 10> m_digitImages;
    std::weak_ptr<MeetViewController> m_container;
};

} // namespace zelmora
