#include "Fate/SetFateViewController.h"

#include "kit/ui/TableViewCell.h"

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
    m_tableView->setDataSource(weakSelf<SetFateViewController>());
    m_tableView->setDelegate(weakSelf<SetFateViewController>());
    view()->addSubview(m_tableView);
}

std::shared_ptr<TableViewCell> SetFateViewController::cellForRowAtIndexPath(TableView& tableView, IndexPath)
{
    if (auto cell = tableView.dequeueReusableCellWithIdentifier(kCellIdentifier))
        return cell;
    return TableViewCell::create(TableViewCellStyle::Default, kCellIdentifier);
}

} // namespace zelmora
