#pragma once

// The own life photos in one horizontal strip, for screens that show them in a row: the photo
// strip with cells the owner adds at the front or removes, and, when asked, a sideways
// pull-to-refresh left of the first cell that asks the strip's container to list the photos again.

#include "Custom/LoadView.h"
#include "Custom/PhotoThumbnailView.h"

#include <cstddef>
#include <memory>

namespace zelmora {

class UploadLifePhotoViewContainer {
public:
    virtual ~UploadLifePhotoViewContainer() = default;
    virtual void reloadLifePhotos() { }
};

class UploadLifePhotoView final : public PhotoThumbnailView,
                                  public kit::ui::ScrollViewDelegate,
                                  public LoadViewProtocol {
    struct Private {
        explicit Private() = default;
    };

public:
    static constexpr double kRefreshWidth = 77;

    static std::shared_ptr<UploadLifePhotoView> create(kit::ui::Rect frame);
    UploadLifePhotoView(Private, kit::ui::Rect frame);

    void addPhotoCellAtFirstIndex(std::shared_ptr<PhotoCell> cell);
    // Ignored past the cells.
    void removePhotoCellAtIndex(std::size_t index);

    void setCanRefresh(bool canRefresh);
    void setContainer(std::weak_ptr<UploadLifePhotoViewContainer> container) { m_container = std::move(container); }
    void loadingDataFinish();

    void scrollViewDidScroll(kit::ui::ScrollView& scrollView) override;
    void scrollViewDidEndDragging(kit::ui::ScrollView& scrollView, bool willDecelerate) override;
    void BeginLoadingData(LoadView& view) override;

private:
    std::shared_ptr<LoadView> m_refreshView;
    std::weak_ptr<UploadLifePhotoViewContainer> m_container;
};

} // namespace zelmora
