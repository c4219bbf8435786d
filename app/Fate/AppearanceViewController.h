#pragma once

// The face entry (screen code 514): a pager of two full-screen pages, star face (upload an own
// photo, or pick a star from the list) and couple face. Sizes scale with the view's width over 320;
// the pictures come in a short (960) and a tall (1136) cut.

#include "Common/JumpCodes.h"
#include "Parent/ATViewController.h"

#include "kit/ui/ScrollView.h"

#include <memory>
#include <string>

namespace kit::ui {
class Button;
class ImageView;
class Label;
class PageControl;
} // namespace kit::ui

namespace zelmora {

class AppearanceViewController final : public ATViewController, public kit::ui::ScrollViewDelegate {
public:
    static constexpr int32_t kAdTag = JumpCode::Appearance;
    static constexpr int kPickStarTag = 10;
    static constexpr int kUploadPhotoTag = 11;
    static constexpr int kCoupleFaceTag = 12;

    static std::shared_ptr<AppearanceViewController> create();
    AppearanceViewController();

    void viewDidLoad() override;

    // The short cut when the screen is at most 480 high or wider than 320 points.
    static bool isShort(double screenHeight, double k);
    static int pictureSuffix(double screenHeight, double k) { return isShort(screenHeight, k) ? 960 : 1136; }
    // The page the control shows for a horizontal offset.
    static int pageForOffset(double offsetX, double viewWidth) { return offsetX > viewWidth / 2 ? 1 : 0; }

    void fillScrollView();
    void buttonClick(int tag);
    // The pager comes to rest: after its deceleration, or at once when a drag ends without one.
    void scrollViewDidEndDecelerating(kit::ui::ScrollView& scrollView) override;
    void scrollViewDidEndDragging(kit::ui::ScrollView& scrollView, bool willDecelerate) override;

private:
    std::shared_ptr<kit::ui::ImageView> addPicture(const std::string& name, double x, double k);
    void addLabel(const char* key, kit::ui::Rect frame, double fontSize, kit::ui::Color colour);
    void addButton(int tag, const char* titleKey, kit::ui::Rect frame, const char* background);
    void uploadPhoto();

    std::shared_ptr<kit::ui::ScrollView> m_scrollView;
    std::shared_ptr<kit::ui::PageControl> m_pageControl;
};

} // namespace zelmora
