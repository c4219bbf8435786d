/*
 * Keeps a progress bar's fraction within range and reports it as a rounded percentage in the debug
 * attributes.
 */
#include "kit/ui/ProgressView.h"

#include <algorithm>
#include <cmath>

namespace kit::ui {

std::shared_ptr<ProgressView> ProgressView::create(ProgressViewStyle style)
{
    return std::make_shared<ProgressView>(style);
}

ProgressView::ProgressView(ProgressViewStyle style)
    : View(Rect { 0, 0, 150, 2 })
    , m_style(style)
{
    setUserInteractionEnabled(false);
}

void ProgressView::setProgress(double progress, bool)
{
    // NaN is tested first because std::clamp would pass it through; 1.5 becomes 1 and -0.2 becomes
    // 0.
    m_progress = std::isnan(progress) ? 0 : std::clamp(progress, 0.0, 1.0);
    setNeedsDisplay();
}

std::vector<std::string> ProgressView::debugAttributes() const
{
    auto words = View::debugAttributes();
    words.push_back("progress=" + std::to_string(int(std::lround(m_progress * 100))) + "%");
    return words;
}

} // namespace kit::ui
