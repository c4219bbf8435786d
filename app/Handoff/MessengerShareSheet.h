#pragma once

// The sheet that shares a web page to the messenger service, as the member profile page lays it
// over the window: two send buttons (to a chat, scene 0; to the timeline, scene 1) and a dismiss.
// The sharing feature hands its maker to setFactory() at start-up; until then there is none.
// Main thread only.

#include "kit/graphics/Geometry.h"

#include <functional>
#include <memory>
#include <string>

namespace kit::ui {
class Image;
class View;
}

namespace zelmora {

class MessengerShareSheet {
public:
    static constexpr int kSceneSession = 0;
    static constexpr int kSceneTimeline = 1;

    // A web-page message: no title, never a text-only one.
    struct WebPage {
        std::string description;
        std::shared_ptr<kit::ui::Image> thumbnail;
        std::string url;
    };
    // A picture message: the picture is also its preview.
    struct Picture {
        std::string title;
        std::shared_ptr<kit::ui::Image> image;
    };
    struct Blocks {
        std::function<void(int scene)> send;
        std::function<void()> dismiss;
    };
    using Factory = std::function<std::shared_ptr<MessengerShareSheet>(kit::ui::Rect frame, Blocks blocks)>;

    static void setFactory(Factory factory);
    // A new sheet, or nothing while no feature has provided one.
    static std::shared_ptr<MessengerShareSheet> make(kit::ui::Rect frame, Blocks blocks);

    virtual ~MessengerShareSheet() = default;
    virtual std::shared_ptr<kit::ui::View> view() = 0;
    virtual void showSheet() = 0;
    virtual bool isMessengerInstalled() const = 0;
    virtual void sendWebPage(const WebPage& page, int scene) = 0;
    virtual void sendImage(const Picture& picture, int scene) = 0;
};

} // namespace zelmora
