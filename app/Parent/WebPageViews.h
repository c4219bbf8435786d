#pragma once

// What the screens that show one of the service's web pages lay into their view: a white web view
// filling it, scaled to fit, and a grey spinner in its centre for the loads.

#include "kit/ui/ActivityIndicatorView.h"
#include "kit/ui/WebView.h"

#include <memory>

namespace zelmora {

struct WebPageViews {
    std::shared_ptr<kit::ui::WebView> web;
    std::shared_ptr<kit::ui::ActivityIndicatorView> activity;

    static WebPageViews addTo(kit::ui::View& root, std::weak_ptr<kit::ui::WebViewDelegate> delegate);
};

} // namespace zelmora
