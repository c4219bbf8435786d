/*
 * Opens a panel under one row of a table and pushes the views below it down by the panel's height.
 * Each layout takes the previous shift back, lets TableView place its rows as if nothing were
 * open, then shifts them again, so the offset never builds up. m_moved and m_addedHeight remember
 * what was shifted and by how much. While a folder is open, touches do not reach TableView, and
 * the end of a touch closes the folder.
 */
#include "kit/ui/FolderTableView.h"

namespace kit::ui {

std::shared_ptr<FolderTableView> FolderTableView::create(Rect frame, TableViewStyle style)
{
    return std::make_shared<FolderTableView>(frame, style);
}

FolderTableView::FolderTableView(Rect frame, TableViewStyle style)
    : TableView(frame, style)
{
}

std::optional<IndexPath> FolderTableView::openFolderIndexPath() const
{
    if (!m_folder)
        return std::nullopt;
    return m_folder->indexPath;
}

void FolderTableView::openFolderAtIndexPath(IndexPath indexPath, std::shared_ptr<View> contentView, Hook openBlock,
    Hook closeBlock, Hook completionBlock)
{
    // Closing comes before the checks, so a call with no content or a row out of range still
    // closes the open folder. It also puts the rows back before the new row's position is read.
    closeCurrentFolder();
    if (!contentView || indexPath.row < 0 || indexPath.row >= numberOfRowsInSection(indexPath.section))
        return;
    Rect row = rectForRowAtIndexPath(indexPath);
    double height = contentView->frame().height();
    auto panel = View::create({ 0, row.maxY(), bounds().width(), height });
    panel->setClipsToBounds(true);
    contentView->setFrame({ 0, 0, bounds().width(), height });
    panel->addSubview(std::move(contentView));
    addSubview(panel);
    m_folder = Folder { indexPath, panel, height, std::move(closeBlock), std::move(completionBlock) };
    // Laid out at once, so the rows have already moved when openBlock runs.
    layoutSubviews();
    if (openBlock)
        openBlock();
}

void FolderTableView::closeCurrentFolder()
{
    if (!m_folder)
        return;
    auto keepAlive = sharedSelf<FolderTableView>(); // A hook may let go of the table.
    Folder folder = std::move(*m_folder);
    if (folder.closeBlock)
        folder.closeBlock();
    // Must come before the layout below, which calls TableView's version directly and so does not
    // undo the shift itself.
    moveRowsBack();
    m_folder.reset();
    folder.panel->removeFromSuperview();
    TableView::layoutSubviews();
    if (folder.completionBlock)
        folder.completionBlock();
}

void FolderTableView::reloadData()
{
    closeCurrentFolder();
    TableView::reloadData();
}

void FolderTableView::layoutSubviews()
{
    moveRowsBack();
    TableView::layoutSubviews();
    moveRowsBelowFold();
}

void FolderTableView::moveRowsBelowFold()
{
    if (!m_folder)
        return;
    double fold = m_folder->panel->frame().y();
    for (const auto& view : subviews()) {
        // With the fold at 88 and a height of 100, a view at 88 moves to 188 and one at 44 stays.
        if (view == m_folder->panel || view == backgroundView() || view->frame().y() < fold)
            continue;
        auto frame = view->frame();
        frame.origin.y += m_folder->height;
        view->setFrame(frame);
        m_moved.push_back(view);
    }
    m_addedHeight = m_folder->height;
    setContentSize({ contentSize().width, contentSize().height + m_addedHeight });
}

void FolderTableView::moveRowsBack()
{
    for (const auto& weak : m_moved) {
        auto view = weak.lock();
        // Views that were destroyed or have left the table since are skipped.
        if (!view || view->superview().get() != this)
            continue;
        auto frame = view->frame();
        frame.origin.y -= m_addedHeight;
        view->setFrame(frame);
    }
    m_moved.clear();
    if (m_addedHeight != 0)
        setContentSize({ contentSize().width, contentSize().height - m_addedHeight });
    m_addedHeight = 0;
}

void FolderTableView::touchesBegan(const TouchSet& touches, const Event* event)
{
    if (!m_folder)
        TableView::touchesBegan(touches, event);
}

void FolderTableView::touchesMoved(const TouchSet& touches, const Event* event)
{
    if (!m_folder)
        TableView::touchesMoved(touches, event);
}

void FolderTableView::touchesEnded(const TouchSet& touches, const Event* event)
{
    if (m_folder)
        return closeCurrentFolder();
    TableView::touchesEnded(touches, event);
}

void FolderTableView::touchesCancelled(const TouchSet& touches, const Event* event)
{
    if (!m_folder)
        TableView::touchesCancelled(touches, event);
}

} // namespace kit::ui
