#include "kit/ui/ActivityIndicatorView.h"

namespace kit::ui {

std::shared_ptr<ActivityIndicatorView> ActivityIndicatorView::create(ActivityIndicatorViewStyle style)
{
    return std::make_shared<ActivityIndicatorView>(style);
}

ActivityIndicatorView::ActivityIndicatorView(ActivityIndicatorViewStyle style)
    : View(style == ActivityIndicatorViewStyle::WhiteLarge ? Rect { 0, 0, 37, 37 } : Rect { 0, 0, 20, 20 })
    , m_style(style)
{
    setUserInteractionEnabled(false);
    setOpaque(false);
    setHidden(true);
}

void ActivityIndicatorView::setHidesWhenStopped(bool hides)
{
    m_hidesWhenStopped = hides;
    setHidden(hides && !m_animating);
}

void ActivityIndicatorView::startAnimating()
{
    m_animating = true;
    setHidden(false);
}

void ActivityIndicatorView::stopAnimating()
{
    m_animating = false;
    if (m_hidesWhenStopped)
        setHidden(true);
}

std::vector<std::string> ActivityIndicatorView::debugAttributes() const
{
    auto words = View::debugAttributes();
    if (m_animating)
        words.push_back("animating");
    return words;
}

} // namespace kit::ui
