/*
 * Builds the screen in two steps: create() makes it and sets the localized title, and
 * viewDidLoad() later lays a full-size grouped table over the view, with the screen as both data
 * source and delegate.
 */
#include "Fate/ConstellationViewController.h"

#include "kit/foundation/Localized.h"
#include "kit/media/Image.h"

namespace zelmora {

using namespace kit::ui;

std::shared_ptr<ConstellationViewController> ConstellationViewController::create()
{
    auto screen = std::make_shared<ConstellationViewController>();
    screen->setTitle(kit::localized("square_constellation"));
    return screen;
}

void ConstellationViewController::viewDidLoad()
{
    ATViewController::viewDidLoad();
    m_tableView = TableView::create(view()->bounds(), TableViewStyle::Grouped);
    m_tableView->setAutoresizingMask(AutoresizingMask::FlexibleWidth | AutoresizingMask::FlexibleHeight);
    m_tableView->setBackgroundColor(Color::colorWithPatternImage(Image::imageNamed("home_background.png")));
    // The screen owns the table, so the table is given weak references back; strong ones would
    // form a cycle.
    m_tableView->setDataSource(weakSelf<ConstellationViewController>());
    m_tableView->setDelegate(weakSelf<ConstellationViewController>());
    view()->addSubview(m_tableView);
}

} // namespace zelmora
