/*
 * Builds a table row around one AppItemView and passes the application to show on to it. create()
 * must be used rather than the constructor, because only create() runs buildLayout(), and
 * setInfo() relies on the item view made there.
 */
#include "Promotion/AppItemCell.h"

#include "Promotion/AppItemView.h"

#include "kit/media/Image.h"
#include "kit/ui/ImageView.h"

namespace zelmora {

std::shared_ptr<AppItemCell> AppItemCell::create()
{
    auto cell = std::make_shared<AppItemCell>();
    cell->buildLayout(); // The content view hands out this cell as its owner: after construction.
    return cell;
}

AppItemCell::AppItemCell()
    : TableViewCell(kit::ui::TableViewCellStyle::Subtitle, kReuseIdentifier)
{
}

void AppItemCell::buildLayout()
{
    auto content = contentView()->bounds();
    // Leaves 20 points free on both sides: a content view 320 wide gives an item 280 wide.
    m_itemView = AppItemView::create({ 20, 0, content.width() - 40, content.height() });
    m_itemView->setAutoresizingMask(kit::ui::AutoresizingMask::FlexibleWidth | kit::ui::AutoresizingMask::FlexibleHeight);
    contentView()->addSubview(m_itemView);
    setBackgroundView(kit::ui::ImageView::create(kit::ui::Image::imageNamed("app_line")));
    setSelectionStyle(kit::ui::TableViewCellSelectionStyle::Gray);
}

void AppItemCell::setInfo(std::shared_ptr<AppInfo> info)
{
    m_itemView->setInfo(std::move(info));
}

} // namespace zelmora
