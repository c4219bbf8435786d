/*
 * Shows a one-row form and hands over the text of its field as the search condition. loadView
 * creates the table and the field, but the field joins the view tree only when
 * cellForRowAtIndexPath fills the row. Each edit and each appearance of the form updates the
 * container's search button. The class is not the field's delegate, so a search is started by the
 * container and not from here.
 */
#include "Search/SearchByUidViewController.h"

#include "Search/SearchFormStyle.h"
#include "Search/SearchsConfigViewController.h"

#include "kit/foundation/Localized.h"
#include "kit/ui/Label.h"
#include "kit/ui/TableView.h"
#include "kit/ui/TableViewCell.h"
#include "kit/ui/TextField.h"

namespace zelmora {

using namespace kit::ui;

namespace {

// The label ends at 20 + 90 = 110, exactly where the field begins, so widening it means moving
// kUidFieldX too.
constexpr double kLabelX = 20;
constexpr double kLabelWidth = 90;
constexpr double kUidFieldX = 110;
constexpr double kUidFieldRightMargin = 20;

} // namespace

std::shared_ptr<SearchByUidViewController> SearchByUidViewController::create()
{
    return std::make_shared<SearchByUidViewController>();
}

SearchByUidViewController::SearchByUidViewController()
{
    setTitle(kit::localized("search_by_uid"));
}

void SearchByUidViewController::loadView()
{
    ATViewController::loadView();
    auto root = view();
    m_tableView = SearchFormStyle::makeTable(*root);
    m_tableView->setDataSource(std::static_pointer_cast<TableViewDataSource>(sharedSelf<SearchByUidViewController>()));
    m_tableView->setDelegate(std::static_pointer_cast<TableViewDelegate>(sharedSelf<SearchByUidViewController>()));
    root->addSubview(m_tableView);
    m_uidField = SearchFormStyle::makeField(kUidFieldX, root->bounds().width() - kUidFieldX - kUidFieldRightMargin,
        "search_placehold_uid");
    m_uidField->setKeyboardType(KeyboardType::NumberPad);
    m_uidField->addTarget(ControlEvent::EditingChanged, [weak = weakSelf<SearchByUidViewController>()] {
        if (auto self = weak.lock())
            self->textChanged();
    });
}

void SearchByUidViewController::viewWillAppear(bool animated)
{
    ATViewController::viewWillAppear(animated);
    textChanged();
}

bool SearchByUidViewController::shouldAutorotateToInterfaceOrientation(InterfaceOrientation orientation)
{
    return orientation == InterfaceOrientation::Portrait;
}

void SearchByUidViewController::textChanged()
{
    if (auto container = searchsConfigViewController())
        container->setSearchBarButtonItemEnabled(SearchFormStyle::trimmedText(*m_uidField));
}

std::optional<std::string> SearchByUidViewController::getSearchConditionsResult()
{
    // Plain text, unlike the JSON object of the nickname form. Before loadView has made the field,
    // the result is an empty string and not an empty optional.
    return m_uidField ? m_uidField->text() : std::string();
}

double SearchByUidViewController::heightForRowAtIndexPath(TableView&, IndexPath)
{
    return SearchFormStyle::kRowHeight;
}

std::shared_ptr<TableViewCell> SearchByUidViewController::cellForRowAtIndexPath(TableView& tableView, IndexPath indexPath)
{
    auto cell = SearchFormStyle::valueCell(tableView, indexPath.row, 1);
    cell->setSelectionStyle(TableViewCellSelectionStyle::None);
    // Label and field go in together, so the field's parent tells whether both are there and a
    // later pass does not stack a second label.
    if (!m_uidField->superview()) {
        auto label = Label::create({ kLabelX, 0, kLabelWidth, SearchFormStyle::kRowHeight });
        label->setText(kit::localized("user_UID"));
        label->setFont(Font::boldSystemFont(15));
        label->setTextColor(Color::white(0.33));
        label->setBackgroundColor(Color::clear());
        cell->contentView()->addSubview(label);
        cell->contentView()->addSubview(m_uidField);
    }
    // Placed after the block so that the field already sits in a cell when it first asks for the
    // keyboard.
    m_uidField->becomeFirstResponder();
    return cell;
}

} // namespace zelmora
