/*
 * Puts a LoadMoreView into a table cell and passes the start and end of loading on to it.
 */
#include "Custom/LoadMoreCell.h"

#include "Custom/LoadMoreView.h"

namespace zelmora {

std::shared_ptr<LoadMoreCell> LoadMoreCell::initWithStyle(kit::ui::TableViewCellStyle style, std::string reuseIdentifier)
{
    auto cell = std::make_shared<LoadMoreCell>(Private {}, style, std::move(reuseIdentifier));
    auto content = cell->contentView();
    cell->m_moreView = LoadMoreView::create(content->bounds());
    // The view is sized once from the content view's bounds, so it needs both flexible sides to
    // keep filling the row when the table lays the cell out.
    cell->m_moreView->setAutoresizingMask(kit::ui::AutoresizingMask::FlexibleWidth | kit::ui::AutoresizingMask::FlexibleHeight);
    content->addSubview(cell->m_moreView);
    return cell;
}

LoadMoreCell::LoadMoreCell(Private, kit::ui::TableViewCellStyle style, std::string reuseIdentifier)
    : TableViewCell(style, std::move(reuseIdentifier))
{
}

void LoadMoreCell::doLoading()
{
    m_moreView->doLoading();
}

void LoadMoreCell::finishedLoad()
{
    m_moreView->finishedLoad();
}

} // namespace zelmora
