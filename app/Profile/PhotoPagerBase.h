#pragma once

// What the two photo pagers share: one zoomable page per photo on a black horizontal pager, "n/m"
// as title, a tap on a page for the status and navigation bars, rotation, the return item and the
// buttons at the foot. Subclasses say how the large images load.
//
// Ownership: the pager owns its pages and buttons; pages report back through weak links, and so
// does the opener's delegate.

#include "Handoff/SlidePhotoViewDelegate.h"
#include "Parent/ATViewController.h"
#include "Profile/PhotoImageViewDelegate.h"

#include "kit/ui/ScrollView.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace kit::ui {
class Button;
}

namespace zelmora {

struct Photo;
class SlidePhotoViewCell;

class PhotoPagerBase : public ATViewController, public kit::ui::ScrollViewDelegate, public PhotoImageViewDelegate {
public:
    // The entrance of the profile page opened from the welcome page: the pager then closes the
    // application delegate's modal navigation.
    static constexpr uint32_t kWelcomeEntrance = 10;

    PhotoPagerBase(std::vector<std::shared_ptr<Photo>> photos, uint32_t beginIndex);

    void setCome_from(uint32_t comeFrom) { m_comeFrom = comeFrom; }
    void setDelegate(std::weak_ptr<SlidePhotoViewDelegate> delegate) { m_delegate = std::move(delegate); }
    uint32_t currentPage() const { return m_currentPage; }
    const std::shared_ptr<kit::ui::Button>& slideBtn() const { return m_slideBtn; }
    const std::shared_ptr<kit::ui::Button>& deleteBtn() const { return m_deleteBtn; }

    void viewDidLoad() override;
    bool shouldAutorotateToInterfaceOrientation(kit::ui::InterfaceOrientation orientation) override;
    // Lays the pages out again for the view's new width, each back at zoom 1.0.
    void rotateToOrientation();

    void setBarsHidden() override;
    void setBarsHidden(bool hidden, bool animated);
    void setStatusBarHidden(bool hidden, bool animated);
    void scrollViewDidEndDecelerating(kit::ui::ScrollView& scrollView) override;

    // Shows the status bar and dismisses the pager.
    void toggleReturn();
    // Closes the application delegate's modal navigation that carries the pager.
    void toggleWelcomeReturn();

protected:
    // Starts loading the large images once the pages are built.
    virtual void requestLargeImages() = 0;

    void buildPages();
    void removePages();
    void scrollToCurrentPage();
    void updateTitle();
    void setPhotos(std::vector<std::shared_ptr<Photo>> photos, uint32_t beginIndex);
    void removeButton(std::shared_ptr<kit::ui::Button>& button);
    // A foot button titled `localizedKey`, `grow` larger than its title, centred on `centerX`.
    std::shared_ptr<kit::ui::Button> layButton(const char* localizedKey, kit::ui::Size grow, double centerX, double bottomGap);

    std::shared_ptr<kit::ui::ScrollView> m_mainScrView;
    std::vector<std::shared_ptr<SlidePhotoViewCell>> m_arrayascrView;
    std::vector<std::shared_ptr<Photo>> m_photosArray;
    uint32_t m_currentPage = 0;
    uint32_t m_comeFrom = 0;
    bool m_isCanHideStatusBar = true;
    std::weak_ptr<SlidePhotoViewDelegate> m_delegate;
    std::shared_ptr<kit::ui::Button> m_slideBtn;
    std::shared_ptr<kit::ui::Button> m_deleteBtn;
    int32_t m_btnType = -1;

private:
    void setReturnItem();

    bool m_barsHidden = false;
};

} // namespace zelmora
