#pragma once

// What a table asks of and tells its delegate, besides the scroll view's calls: row, header and
// footer heights (automaticDimension keeps the table's own), header and footer views, the display
// of cells and the selection of rows.

#include "kit/ui/IndexPath.h"
#include "kit/ui/ScrollView.h"

#include <memory>
#include <optional>

namespace kit::ui {

class TableView;
class TableViewCell;

class TableViewDelegate : public ScrollViewDelegate {
public:
    static constexpr double automaticDimension = -1;

    virtual double heightForRowAtIndexPath(TableView&, IndexPath) { return automaticDimension; }
    virtual double heightForHeaderInSection(TableView&, int /*section*/) { return automaticDimension; }
    virtual double heightForFooterInSection(TableView&, int /*section*/) { return automaticDimension; }
    virtual std::shared_ptr<View> viewForHeaderInSection(TableView&, int /*section*/) { return nullptr; }
    virtual std::shared_ptr<View> viewForFooterInSection(TableView&, int /*section*/) { return nullptr; }
    virtual void willDisplayCell(TableView&, TableViewCell&, IndexPath) { }
    virtual void didEndDisplayingCell(TableView&, TableViewCell&, IndexPath) { }
    // The row to select instead, or none to refuse.
    virtual std::optional<IndexPath> willSelectRowAtIndexPath(TableView&, IndexPath indexPath) { return indexPath; }
    virtual void didSelectRowAtIndexPath(TableView&, IndexPath) { }
    virtual void didDeselectRowAtIndexPath(TableView&, IndexPath) { }
    virtual void accessoryButtonTappedForRowWithIndexPath(TableView&, IndexPath) { }
};

} // namespace kit::ui
