/*
 * Shows a centred label and a spinner, and switches both between waiting and loading. The owner
 * calls doLoading() and finishedLoad() in turn; the view starts out waiting.
 */
#include "Custom/LoadMoreView.h"

#include "kit/foundation/Localized.h"
#include "kit/ui/ActivityIndicatorView.h"
#include "kit/ui/Label.h"

namespace zelmora {

using kit::ui::AutoresizingMask;

std::shared_ptr<LoadMoreView> LoadMoreView::create(kit::ui::Rect frame)
{
    auto view = std::make_shared<LoadMoreView>(Private {}, frame);
    view->buildLayout();
    return view;
}

LoadMoreView::LoadMoreView(Private, kit::ui::Rect frame)
    : View(frame)
{
}

void LoadMoreView::buildLayout()
{
    m_label = kit::ui::Label::create(bounds());
    m_label->setAutoresizingMask(AutoresizingMask::FlexibleWidth | AutoresizingMask::FlexibleHeight);
    m_label->setTextAlignment(kit::ui::TextAlignment::Center);
    m_label->setBackgroundColor(kit::ui::Color::clear());
    m_label->setText(kit::localized("more_value"));
    addSubview(m_label);

    m_activity = kit::ui::ActivityIndicatorView::create(kit::ui::ActivityIndicatorViewStyle::Gray);
    // In a row 320 points wide the spinner spans 270 to 290. The flexible left margin keeps its 30
    // points from the right edge when the width changes.
    m_activity->setFrame({ bounds().width() - 50, 12, 20, 20 });
    m_activity->setAutoresizingMask(AutoresizingMask::FlexibleLeftMargin);
    addSubview(m_activity);
}

void LoadMoreView::doLoading()
{
    m_label->setText(kit::localized("connect_loading"));
    m_activity->startAnimating();
}

void LoadMoreView::finishedLoad()
{
    // The same text as in buildLayout(), so the row looks as it did before the load.
    m_label->setText(kit::localized("more_value"));
    m_activity->stopAnimating();
}

} // namespace zelmora
