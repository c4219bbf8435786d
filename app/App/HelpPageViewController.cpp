/*
 * Shows one picture across a black full-screen page, in an image view made when first asked for.
 */
#include "App/HelpPageViewController.h"

#include "kit/ui/ImageView.h"

namespace zelmora {

using namespace kit::ui;

std::shared_ptr<HelpPageViewController> HelpPageViewController::create()
{
    auto page = std::make_shared<HelpPageViewController>();
    page->setWantsFullScreenLayout(true);
    return page;
}

void HelpPageViewController::viewDidLoad()
{
    view()->setBackgroundColor(Color::black());
    view()->addSubview(numberImage());
}

std::shared_ptr<ImageView> HelpPageViewController::numberImage()
{
    // viewDidLoad and the guide both ask for this view and must get the same one, or the picture
    // would go into a view that is not on the page.
    if (!m_numberImage) {
        m_numberImage = ImageView::create(view()->bounds());
        m_numberImage->setAutoresizingMask(AutoresizingMask::FlexibleWidth | AutoresizingMask::FlexibleHeight);
    }
    return m_numberImage;
}

} // namespace zelmora
