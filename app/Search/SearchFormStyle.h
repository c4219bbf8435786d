#pragma once

// The look the search forms share: grouped tables without separators on "home_background", rows
// 50 points high on the drawn backgrounds "more_cell_bg_%d" (0 the only row of a section, 1 the
// first, 3 the last, 2 between), and the sex control with its two segments at the right of a row.

#include <functional>
#include <memory>
#include <string>

namespace kit::ui {
class SegmentedControl;
class TextField;
class TableView;
class TableViewCell;
class View;
}

namespace zelmora {

class SearchFormStyle {
public:
    static constexpr double kRowHeight = 50;
    static constexpr int kSexControlTag = 11;

    // A grouped table filling the view.
    static std::shared_ptr<kit::ui::TableView> makeTable(const kit::ui::View& root);
    static int backgroundIndex(int row, int rowCount);
    // A value row (title left, value right) on its background.
    static std::shared_ptr<kit::ui::TableViewCell> valueCell(kit::ui::TableView& tableView, int row, int rowCount);
    // The sex row: the title "sex" and the control (segment 0 men, 1 women), not selectable.
    static std::shared_ptr<kit::ui::TableViewCell> sexCell(kit::ui::TableView& tableView, int row, int rowCount,
        int selectedSegment, std::function<void(int)> onChange);
    // A text field of a form row: bold 15 points, the clear button always shown, no automatic
    // capitals or corrections.
    static std::shared_ptr<kit::ui::TextField> makeField(double x, double width, const char* placeholderKey);
    // The text as the search button judges it: without blanks and line ends around it.
    static std::string trimmedText(const kit::ui::TextField& field);
};

} // namespace zelmora
