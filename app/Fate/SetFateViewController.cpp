#include "Fate/SetFateViewController.h"

#include "kit/foundation/Localized.h"
#include "kit/ui/Label.h"
#include "kit/ui/TableViewCell.h"

#include <algorithm>

namespace zelmora {

using namespace kit::ui;

std::shared_ptr<SetFateViewController> SetFateViewController::create()
{
    return std::make_shared<SetFateViewController>(Private {});
}

void SetFateViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    m_tableView = TableView::create(view()->bounds(), TableViewStyle::Plain);
    m_tableView->setAutoresizingMask(AutoresizingMask::FlexibleWidth | AutoresizingMask::FlexibleHeight);
    // A title with a line under it fills a standard row edge to edge; these rows give them room.
    m_tableView->setRowHeight(kRowHeight);
    m_tableView->setDataSource(weakSelf<SetFateViewController>());
    m_tableView->setDelegate(weakSelf<SetFateViewController>());
    view()->addSubview(m_tableView);
}

// The family's pieces: today's search on its own, then this week's finds and the recommendations.
std::shared_ptr<TableViewCell> SetFateViewController::cellForRowAtIndexPath(TableView& tableView, IndexPath indexPath)
{
    struct Row {
        const char* titleKey;
        const char* hintKey;
    };
    static constexpr Row kToday { "more_findfate", "more_setfate_today" };
    static constexpr Row kLater[] = { { "more_findfate_week", "more_setfate_week" },
        { "more_setfate_recommend", "more_setfate_recommend_tip" } };
    const Row& row = indexPath.section == 0 ? kToday : kLater[std::min<size_t>(size_t(indexPath.row), 1)];
    auto cell = tableView.dequeueReusableCellWithIdentifier(kCellIdentifier);
    if (!cell)
        cell = TableViewCell::create(TableViewCellStyle::Subtitle, kCellIdentifier);
    cell->setSelectionStyle(TableViewCellSelectionStyle::None);
    cell->textLabel()->setText(kit::localized(row.titleKey));
    cell->detailTextLabel()->setText(kit::localized(row.hintKey));
    cell->detailTextLabel()->setTextColor(Color::grayColor());
    return cell;
}

} // namespace zelmora
