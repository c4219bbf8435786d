/*
 * Builds an empty-list view that resizes with its parent, and later fills and reveals it; hiding
 * it again is left to the calling screen.
 */
#include "Gift/GiftPlaceholder.h"

#include "Common/EmptyContentView.h"

#include "kit/foundation/Localized.h"
#include "kit/media/Image.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"

namespace zelmora {

std::shared_ptr<EmptyContentView> GiftPlaceholder::make(double width, double height, const char* imageName)
{
    auto view = EmptyContentView::initWithFrame({ 0, 0, width, height });
    view->image()->setImage(kit::ui::Image::imageNamed(imageName));
    view->setAutoresizingMask(kit::ui::AutoresizingMask::FlexibleWidth | kit::ui::AutoresizingMask::FlexibleHeight);
    return view;
}

void GiftPlaceholder::show(EmptyContentView& view, bool connectError, const char* emptyKey, const char* emptyImage)
{
    // With connectError set, emptyKey and emptyImage are ignored. Either way the picture given to
    // make() is replaced.
    view.text()->setText(kit::localized(connectError ? "connect_err_list" : emptyKey));
    view.image()->setImage(kit::ui::Image::imageNamed(connectError ? "no_connect" : emptyImage));
    view.setHidden(false);
}

} // namespace zelmora
