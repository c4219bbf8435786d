/*
 * Fills the table's cells from a list of names and passes a chosen row on to a stored callback.
 * Cells are styled once, when created, and a reused cell gets only new text.
 */
#include "Fate/StarSearchController.h"

#include "kit/ui/Label.h"
#include "kit/ui/TableViewCell.h"

namespace zelmora {

using namespace kit::ui;

std::shared_ptr<TableViewCell> StarSearchController::cellForRowAtIndexPath(TableView& tableView, IndexPath indexPath)
{
    static const std::string identifier = "searchCellIndentifier";
    auto cell = tableView.dequeueReusableCellWithIdentifier(identifier);
    if (!cell) {
        cell = TableViewCell::create(TableViewCellStyle::Default, identifier);
        cell->setBackgroundColor(Color::clear());
        cell->textLabel()->setFont(Font::boldSystemFont(14));
        cell->textLabel()->setTextColor(Color::whiteColor());
    }
    // The sign is tested before the cast, since -1 as size_t would be huge. With three names, row
    // 3 gets empty text.
    const bool inRange = indexPath.row >= 0 && size_t(indexPath.row) < m_dataSource.size();
    cell->textLabel()->setText(inRange ? m_dataSource[size_t(indexPath.row)] : std::string());
    return cell;
}

void StarSearchController::didSelectRowAtIndexPath(TableView& tableView, IndexPath indexPath)
{
    // An empty callback makes a tap do nothing; calling it unchecked would throw
    // std::bad_function_call.
    if (m_container)
        m_container(tableView, indexPath);
}

} // namespace zelmora
