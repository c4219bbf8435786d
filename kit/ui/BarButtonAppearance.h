#pragma once

// The look every bar button item shown as a button takes unless it has a custom view: the
// background behind item buttons and behind a navigation bar's back button, stretched to the
// button's size. Set once while the application launches; applies to buttons laid out from then
// on. Main thread only.

#include <memory>

namespace kit::ui {

class Image;

class BarButtonAppearance {
public:
    static void setBackgroundImage(std::shared_ptr<Image> image);
    static const std::shared_ptr<Image>& backgroundImage();
    static void setBackButtonBackgroundImage(std::shared_ptr<Image> image);
    static const std::shared_ptr<Image>& backButtonBackgroundImage();
    // No backgrounds (tests).
    static void reset();
};

} // namespace kit::ui
