#pragma once

// A table that opens a folder between its rows: a panel with a content view of the caller's under
// one row, the rows below moving down by the content's height. A tap anywhere on the table closes
// the open folder (and does nothing else); so does reloading the table or opening another folder.
// The folder opens and closes at once; the hooks run when it has opened, when it starts closing
// and when it has closed.

#include "kit/ui/TableView.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace kit::ui {

class FolderTableView : public TableView {
public:
    using Hook = std::function<void()>;

    static std::shared_ptr<FolderTableView> create(Rect frame, TableViewStyle style = TableViewStyle::Plain);
    FolderTableView(Rect frame, TableViewStyle style);

    void openFolderAtIndexPath(IndexPath indexPath, std::shared_ptr<View> contentView, Hook openBlock,
        Hook closeBlock, Hook completionBlock);
    void closeCurrentFolder();
    bool isFolderOpen() const { return m_folder.has_value(); }
    std::optional<IndexPath> openFolderIndexPath() const;
    // The panel holding the open folder's content, or null.
    std::shared_ptr<View> folderView() const { return m_folder ? m_folder->panel : nullptr; }

    void reloadData() override;
    void layoutSubviews() override;
    void touchesBegan(const TouchSet& touches, const Event* event) override;
    void touchesMoved(const TouchSet& touches, const Event* event) override;
    void touchesEnded(const TouchSet& touches, const Event* event) override;
    void touchesCancelled(const TouchSet& touches, const Event* event) override;

private:
    struct Folder {
        IndexPath indexPath;
        std::shared_ptr<View> panel;
        double height = 0;
        Hook closeBlock;
        Hook completionBlock;
    };

    // The views below the fold are moved down after each layout and back up before the next, so
    // views the table places itself and views it leaves alone both end where they belong.
    void moveRowsBelowFold();
    void moveRowsBack();

    std::optional<Folder> m_folder;
    std::vector<std::weak_ptr<View>> m_moved;
    double m_addedHeight = 0;
};

} // namespace kit::ui
