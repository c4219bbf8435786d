#pragma once

// The one shared loading notice, laid over any view (by default the application's window): a board
// with a spinner or a picture and a text, and in modal mode a dimmed cover that takes every touch.
// Showing it again moves it to the new host and replaces picture, text and mode. An auto-hide
// scheduled by an earlier show is not cancelled by a later one.

#include "kit/ui/View.h"

#include <memory>
#include <string>

namespace kit::ui {
class ActivityIndicatorView;
class Image;
class ImageView;
class Label;
}

namespace zelmora {

class QLoadingView : public kit::ui::View {
    struct Private {
        explicit Private() = default;
    };

public:
    static constexpr double kFadeDuration = 1.0;
    static constexpr double kAutoHideDelay = 2.0;

    static std::shared_ptr<QLoadingView> shareInstance();
    // Forgets the shared notice (tests).
    static void resetSharedInstance();
    QLoadingView(Private, kit::ui::Rect frame);

    static void showInView(const std::shared_ptr<kit::ui::View>& host, std::shared_ptr<kit::ui::Image> image,
        const std::string& info, bool animated, bool modeled, bool autoHide);
    // Over the application delegate's window, neither animated nor modal.
    static void showImage(std::shared_ptr<kit::ui::Image> image, const std::string& info, bool autoHide);
    static void showDefaultLoadingView();
    static void hideWithAnimated(bool animated);

    // A picture hides the spinner; no picture shows the spinner running.
    void setImage(std::shared_ptr<kit::ui::Image> image);
    void setInfo(const std::string& info);
    void setModelInView(bool modal);
    void hideWithAnimate();
    void autoHide();

private:
    void buildSubviews();
    void centreBoard();

    std::shared_ptr<kit::ui::View> m_backgroundView;
    std::shared_ptr<kit::ui::ImageView> m_boardView;
    std::shared_ptr<kit::ui::ActivityIndicatorView> m_activityView;
    std::shared_ptr<kit::ui::Label> m_labelInfo;
    std::shared_ptr<kit::ui::ImageView> m_imageView;
};

} // namespace zelmora
