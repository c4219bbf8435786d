#pragma once

// The full-screen viewer of a gift's or an animated emoticon's animation: over a black backdrop
// that fades in to 0.8, the animation grows out of the bubble's content rectangle (`rect`, in the
// window's coordinates) to its shown size in the middle, and shrinks back into it when tapped; the
// delegate hears when it has closed. Its view is meant for the application's window.

#include "Connect/ImageFrames.h"
#include "kit/ui/ViewController.h"

#include <memory>

namespace kit::ui {
class ImageView;
}

namespace zelmora {

class EmFullScreenViewController;

class EmFullScreenDelegate {
public:
    virtual ~EmFullScreenDelegate() = default;
    virtual void emFullScreenViewClose(EmFullScreenViewController& viewer) = 0;
};

class EmFullScreenViewController final : public kit::ui::ViewController {
    struct Private {
        explicit Private() = default;
    };

public:
    static constexpr double ANIMATION_SECONDS = 0.3;
    static constexpr double BACKDROP_ALPHA = 0.8;

    static std::shared_ptr<EmFullScreenViewController> init();
    explicit EmFullScreenViewController(Private) { }

    kit::ui::Rect rect;
    ImageList chatImagesAry;
    double chatImagesDur = 0;
    void setDelegate(std::weak_ptr<EmFullScreenDelegate> delegate) { m_delegate = std::move(delegate); }

    void close();
    void closeDone();
    // The first frame's size halved until it fits the view, then each side of 106 or less raised to 106.
    kit::ui::Size reSetImageSize(kit::ui::Size size);

    void loadView() override;
    void viewDidLoad() override;

private:
    void open();

    std::shared_ptr<kit::ui::ImageView> m_imageView;
    std::shared_ptr<kit::ui::View> m_maskView;
    std::weak_ptr<EmFullScreenDelegate> m_delegate;
    bool m_closing = false;
};

} // namespace zelmora
