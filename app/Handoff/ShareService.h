#pragma once

// The share service as the settings list and the application delegate use it. The sharing
// feature hands its maker to setFactory() at start-up; the application delegate makes one at launch
// and holds it for the whole run (AppDelegateServices::shareManager). Main thread only.

#include "Handoff/ShareSessionDelegate.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace kit::ui {
class Image;
class ViewController;
} // namespace kit::ui

namespace zelmora {

class ShareService {
public:
    // The routes of a share (`to:by:`).
    static constexpr int kBySms = 0;
    static constexpr int kByMail = 1;
    static constexpr int kByOAuth2Microblog = 2;
    static constexpr int kByOAuth1Microblog = 3;

    using Factory = std::function<std::shared_ptr<ShareService>()>;

    static void setFactory(Factory factory);
    // A new service, or nothing while no feature has provided one.
    static std::shared_ptr<ShareService> make();

    virtual ~ShareService() = default;

    // Shares the text (and the image, as a mail attachment) by the route, presented from `showIn`;
    // routes 4 and above do nothing. Results go to the delegate, else to an alert.
    virtual void shareWithMsg(const std::string& msg, std::shared_ptr<kit::ui::Image> image,
        std::optional<uint32_t> toUid, int by, std::weak_ptr<kit::ui::ViewController> showIn,
        std::weak_ptr<ShareSessionDelegate> delegate)
        = 0;
};

} // namespace zelmora
