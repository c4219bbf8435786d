/*
 * Builds a table cell around a single ChatView, which is sized to the content view, resizes with
 * it and is added as its subview.
 */
#include "Chat/ChatViewCell.h"

#include "Chat/ChatView.h"
#include "Chat/ChatViewDrawData.h"

namespace zelmora {

std::shared_ptr<ChatViewCell> ChatViewCell::initWithStyle(kit::ui::TableViewCellStyle style, std::string reuseIdentifier,
    int32_t chatViewType, std::shared_ptr<ChatViewDrawData> chatViewDrawData)
{
    // The constructor leaves m_chatView null and the view is set just below, so this function is
    // the way to get a complete cell.
    auto cell = std::make_shared<ChatViewCell>(Private {}, style, std::move(reuseIdentifier));
    auto content = cell->contentView();
    cell->m_chatView = ChatView::initWithFrame(content->bounds(), chatViewType, std::move(chatViewDrawData));
    cell->m_chatView->setAutoresizingMask(kit::ui::AutoresizingMask::FlexibleWidth | kit::ui::AutoresizingMask::FlexibleHeight);
    content->addSubview(cell->m_chatView);
    return cell;
}

ChatViewCell::ChatViewCell(Private, kit::ui::TableViewCellStyle style, std::string reuseIdentifier)
    : TableViewCell(style, std::move(reuseIdentifier))
{
}

} // namespace zelmora
