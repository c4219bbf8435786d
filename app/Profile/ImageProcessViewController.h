#pragma once

// The filter step after a photo is cropped: the picture large and zoomable, a strip of filter
// thumbnails under it, and cancel and confirm buttons. Confirm hands back the picture as shown.
//
// Rendering runs on two serial queues: one job makes every thumbnail in order with a context of
// its own, and each change of selection queues one full render with the screen's shared context.
// Results come back through the main loop, where the thumbnails are stored and a full render is
// shown only while its filter is still the one selected (a stale one is dropped, not cancelled).
// The jobs keep what they read alive themselves and reach the screen weakly, so a screen closed
// meanwhile is never torn down off the main thread.

#include "kit/ui/ScrollView.h"
#include "kit/ui/TableView.h"
#include "kit/ui/ViewController.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kit {
class DispatchQueue;
}

namespace kit::media {
class FilterContext;
}

namespace kit::ui {
class Image;
class ImageView;
} // namespace kit::ui

namespace zelmora {

class ImageProcessViewController final : public kit::ui::ViewController,
                                         public kit::ui::TableViewDataSource,
                                         public kit::ui::TableViewDelegate {
public:
    using CancelHandler = std::function<void()>;
    using FinishHandler = std::function<void(std::shared_ptr<kit::ui::Image>)>;

    static std::shared_ptr<ImageProcessViewController> create();
    ImageProcessViewController();
    ~ImageProcessViewController() override;

    // The filters of the strip for the device's system version: 12 from version 7, 6 on version 6,
    // 4 before. A name starting with "CI" is a kit filter, any other an effect of UIImage+Filter;
    // each is also the localization key of its label.
    static std::vector<std::string> filterArrays();

    void setProcessImage(std::shared_ptr<kit::ui::Image> image) { m_processImage = std::move(image); }
    void addImageProcessControllerDidCancelHandler(CancelHandler handler) { m_cancelHander = std::move(handler); }
    void addImageProcessControllerdidFinishPickingImageHandler(FinishHandler handler) { m_finshHander = std::move(handler); }

    void imagePickerFinish();             // The confirm button.
    void dismissImageProcessController(); // The cancel button.

    void beginProcessIcons();
    void beginProcessImage(const std::string& filterName);
    void setProcessImageWithFilterImage(const std::string& filterName, std::shared_ptr<kit::ui::Image> image);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    int numberOfRowsInSection(kit::ui::TableView&, int) override { return static_cast<int>(m_filtersArray.size()); }
    std::shared_ptr<kit::ui::TableViewCell> cellForRowAtIndexPath(kit::ui::TableView& tableView,
        kit::ui::IndexPath indexPath) override;
    double heightForRowAtIndexPath(kit::ui::TableView&, kit::ui::IndexPath) override { return kRowHeight; }
    void didSelectRowAtIndexPath(kit::ui::TableView& tableView, kit::ui::IndexPath indexPath) override;
    // The picture zooms; the strip does not.
    std::shared_ptr<kit::ui::View> viewForZoomingInScrollView(kit::ui::ScrollView& scrollView) override;

    // Full renders run so far with the screen's context.
    std::size_t fullRenderCount() const;

    static constexpr double kRowHeight = 72;

private:
    void layoutPicture(kit::ui::View& root);
    void layoutStrip(kit::ui::View& root);
    void layoutButtons(kit::ui::View& root);
    void storeThumbnail(const std::string& filterName, std::shared_ptr<kit::ui::Image> thumbnail);

    std::shared_ptr<kit::DispatchQueue> m_thumbnailQueue;
    std::shared_ptr<kit::DispatchQueue> m_pictureQueue;
    std::shared_ptr<kit::media::FilterContext> m_gpuContext;
    std::shared_ptr<kit::ui::Image> m_processImage;
    // Filter name to finished thumbnail; touched on the main thread only.
    std::map<std::string, std::shared_ptr<kit::ui::Image>> m_progressIconDic;
    std::vector<std::string> m_filtersArray;
    int m_currentType = 0;
    std::string m_currentFilterName;
    CancelHandler m_cancelHander;
    FinishHandler m_finshHander;

    std::shared_ptr<kit::ui::ScrollView> m_scrollView;
    std::shared_ptr<kit::ui::ImageView> m_filterImageView;
    std::shared_ptr<kit::ui::TableView> m_filtersTableView;
    std::shared_ptr<kit::ui::View> m_filterImageViewContainerView;
};

} // namespace zelmora
