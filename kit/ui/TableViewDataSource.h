#pragma once

// What a table asks of its data source: sections, rows, the cell of each row, section titles and
// the section index, and the swipe-to-delete of a row.

#include "kit/ui/IndexPath.h"

#include <memory>
#include <string>
#include <vector>

namespace kit::ui {

class TableView;
class TableViewCell;

enum class TableViewCellEditingStyle { None, Delete, Insert };

class TableViewDataSource {
public:
    virtual ~TableViewDataSource() = default;

    virtual int numberOfSectionsInTableView(TableView&) { return 1; }
    virtual int numberOfRowsInSection(TableView&, int section) = 0;
    virtual std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView&, IndexPath indexPath) = 0;
    // An empty title means none.
    virtual std::string titleForHeaderInSection(TableView&, int /*section*/) { return {}; }
    virtual std::string titleForFooterInSection(TableView&, int /*section*/) { return {}; }
    virtual std::vector<std::string> sectionIndexTitlesForTableView(TableView&) { return {}; }
    virtual int sectionForSectionIndexTitle(TableView&, const std::string& /*title*/, int index) { return index; }
    // Whether a swipe on the row offers its delete button; none by default.
    virtual bool canEditRowAtIndexPath(TableView&, IndexPath) { return false; }
    // The member confirmed the row's delete button.
    virtual void commitEditingStyle(TableView&, TableViewCellEditingStyle, IndexPath) { }
};

} // namespace kit::ui
