/*
 * Builds the web view and the spinner of a web page screen, adds them to the root view and hands
 * both back to the caller.
 */
#include "Parent/WebPageViews.h"

namespace zelmora {

using kit::ui::AutoresizingMask;

WebPageViews WebPageViews::addTo(kit::ui::View& root, std::weak_ptr<kit::ui::WebViewDelegate> delegate)
{
    auto bounds = root.bounds();
    WebPageViews views;
    views.web = kit::ui::WebView::create(bounds);
    views.web->setBackgroundColor(kit::ui::Color::whiteColor());
    views.web->setScalesPageToFit(true);
    views.web->setAutoresizingMask(AutoresizingMask::FlexibleWidth | AutoresizingMask::FlexibleHeight);
    views.web->setDelegate(std::move(delegate));
    root.addSubview(views.web);
    views.activity = kit::ui::ActivityIndicatorView::create(kit::ui::ActivityIndicatorViewStyle::Gray);
    views.activity->setFrame({ 0, 0, 20, 20 });
    views.activity->setCenter(bounds.center());
    // Four flexible margins keep the spinner centred when the root is resized.
    views.activity->setAutoresizingMask(AutoresizingMask::FlexibleLeftMargin | AutoresizingMask::FlexibleRightMargin
        | AutoresizingMask::FlexibleTopMargin | AutoresizingMask::FlexibleBottomMargin);
    views.activity->setHidesWhenStopped(true);
    // Added after the web view so that it lies on top of the page.
    root.addSubview(views.activity);
    return views;
}

} // namespace zelmora
