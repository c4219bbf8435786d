/*
 * Creates the tables, cells and fields of the search forms so that they look alike. Both kinds of
 * cell come from cellOnBackground, which reuses a cell when the table offers one. A reused cell
 * may have served another row, so whatever depends on the row is set again on each call. The sex
 * control is the exception: it is built once per cell, found again by its tag, and only its
 * selection and target are renewed.
 */
#include "Search/SearchFormStyle.h"

#include "Common/AppColors.h"
#include "kit/foundation/Format.h"
#include "kit/foundation/Localized.h"
#include "kit/foundation/Text.h"
#include "kit/media/Image.h"
#include "kit/media/TextMeasurer.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/SegmentedControl.h"
#include "kit/ui/TableView.h"
#include "kit/ui/TableViewCell.h"
#include "kit/ui/TextField.h"

#include <algorithm>

namespace zelmora {

using namespace kit::ui;

namespace {

constexpr double kSegmentTop = 10;
constexpr double kSegmentHeight = 30;
constexpr double kSegmentRightMargin = 30;
constexpr double kSegmentPadding = 15;
constexpr double kSegmentFontSize = 15;

// Each identifier must go with one style, because the style takes effect only when a cell is
// created, not when it is reused.
std::shared_ptr<TableViewCell> cellOnBackground(TableView& tableView, const char* identifier, int row, int rowCount,
    TableViewCellStyle style)
{
    auto cell = tableView.dequeueReusableCellWithIdentifier(identifier);
    if (!cell)
        cell = TableViewCell::create(style, identifier);
    // Set for reused cells too: one that was the first row of a section may come back as a middle
    // row.
    auto name = kit::format("more_cell_bg_%d", SearchFormStyle::backgroundIndex(row, rowCount));
    cell->setBackgroundView(ImageView::create(Image::imageNamed(name)));
    return cell;
}

// Sizes both segments for the wider title. If that measures 45 points, the width is (45 + 15) * 2
// = 120, and in a 320-point row the control starts at 320 - 30 - 120 = 170.
std::shared_ptr<SegmentedControl> makeSexControl(double rowWidth)
{
    auto titles = std::vector { kit::format(" %@ ", kit::localized("sex_male")),
        kit::format(" %@ ", kit::localized("sex_female")) };
    auto font = Font::boldSystemFont(kSegmentFontSize);
    double widest = 0;
    for (const auto& title : titles)
        widest = std::max(widest, TextMeasurer::widthOfText(title, font));
    // The count is needed before create takes the titles by move, which may leave the vector
    // empty.
    double width = (widest + kSegmentPadding) * double(titles.size());
    auto control = SegmentedControl::create(std::move(titles));
    control->setFrame({ rowWidth - kSegmentRightMargin - width, kSegmentTop, width, kSegmentHeight });
    control->setTag(SearchFormStyle::kSexControlTag);
    // The form is the application's pink: the platform's blue would be the only blue on it.
    control->setTintColor(AppColors::pink());
    return control;
}

} // namespace

std::shared_ptr<TableView> SearchFormStyle::makeTable(const View& root)
{
    auto table = TableView::create(root.bounds(), TableViewStyle::Grouped);
    table->setSeparatorStyle(TableViewCellSeparatorStyle::None);
    table->setBackgroundView(ImageView::create(Image::imageNamed("home_background")));
    table->setRowHeight(kRowHeight);
    table->setAutoresizingMask(AutoresizingMask::FlexibleWidth | AutoresizingMask::FlexibleHeight);
    return table;
}

// A section of three rows gets 1, 2, 3 and one of two rows gets 1, 3. The single row is tested
// first, or it would be drawn as a first row with nothing below it.
int SearchFormStyle::backgroundIndex(int row, int rowCount)
{
    if (rowCount <= 1)
        return 0;
    if (row == 0)
        return 1;
    return row == rowCount - 1 ? 3 : 2;
}

std::shared_ptr<TableViewCell> SearchFormStyle::valueCell(TableView& tableView, int row, int rowCount)
{
    auto cell = cellOnBackground(tableView, "valueCell", row, rowCount, TableViewCellStyle::Value1);
    cell->setSelectionStyle(TableViewCellSelectionStyle::Blue);
    // Drops an accessory that a caller put on the cell before it was reused.
    cell->setAccessoryView(nullptr);
    return cell;
}

// selectedSegment is the state to show, and onChange receives the new segment index on a change.
// An empty onChange is allowed.
std::shared_ptr<TableViewCell> SearchFormStyle::sexCell(TableView& tableView, int row, int rowCount,
    int selectedSegment, std::function<void(int)> onChange)
{
    auto cell = cellOnBackground(tableView, "sexCell", row, rowCount, TableViewCellStyle::Default);
    cell->setSelectionStyle(TableViewCellSelectionStyle::None);
    cell->textLabel()->setText(kit::localized("sex"));
    cell->textLabel()->setFont(Font::boldSystemFont(kSegmentFontSize)); // As the form's other row titles.
    // Null for a new cell, whose content view holds no control yet. Without this lookup each reuse
    // would stack another control on top of the last.
    auto control = std::dynamic_pointer_cast<SegmentedControl>(cell->contentView()->viewWithTag(kSexControlTag));
    if (!control) {
        // The position is worked out from the table's width at this moment and is not updated when
        // the cell is reused.
        control = makeSexControl(tableView.bounds().width());
        cell->contentView()->addSubview(control);
    }
    control->setSelectedSegmentIndex(selectedSegment);
    // A reused control still has the handler of its previous use; left in place, one tap would
    // call both the old and the new onChange.
    control->removeAllTargets();
    control->addTarget(ControlEvent::ValueChanged, [onChange = std::move(onChange)](Control& sender) {
        if (onChange)
            onChange(static_cast<SegmentedControl&>(sender).selectedSegmentIndex());
    });
    return cell;
}

// The field starts at the top of the row and takes its full height, so callers choose only the
// horizontal placement.
std::shared_ptr<TextField> SearchFormStyle::makeField(double x, double width, const char* placeholderKey)
{
    auto field = TextField::create({ x, 0, width, kRowHeight });
    field->setFont(Font::boldSystemFont(kSegmentFontSize));
    field->setPlaceholder(kit::localized(placeholderKey));
    field->setClearButtonMode(TextFieldViewMode::Always);
    field->setAutocapitalizationType(TextAutocapitalizationType::None);
    field->setAutocorrectionType(TextAutocorrectionType::No);
    return field;
}

std::string SearchFormStyle::trimmedText(const TextField& field)
{
    return kit::text::trim(field.text());
}

} // namespace zelmora
