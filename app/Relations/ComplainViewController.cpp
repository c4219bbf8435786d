/*
 * Runs a four-section table form for reporting a member, with the member in the table header and
 * the phone field, consent box and send button in the footer. viewDidLoad reads the bundle lists,
 * builds these parts and asks the service for missing profile fields. Cells are reused, so typed
 * details are copied by row into m_complainInfoAry_1, while the statement and phone stay in their
 * controls. On sending, form() gathers these values, ComplainChecks judges them and complain()
 * queues the request. Replies come back through tHttpAsyncActionSucess or tHttpAsyncActionFailed,
 * which tell the requests apart by catalog.
 */
#include "Relations/ComplainViewController.h"

#include "Common/ZMPlaceHolderTextView.h"
#include "Connect/HttpAsyncActionQueue.h"
#include "Extends/NSDictionary+Additions.h"
#include "Modal/UserInfo.h"
#include "Relations/ComplainChecks.h"
#include "Relations/ComplainHeaderView.h"
#include "Relations/ComplainRequests.h"
#include "Relations/RelationRequests.h"

#include "kit/foundation/Archive.h"
#include "kit/foundation/Bundle.h"
#include "kit/foundation/Format.h"
#include "kit/foundation/Localized.h"
#include "kit/foundation/Value.h"
#include "kit/media/Image.h"
#include "kit/media/TextMeasurer.h"
#include "kit/ui/BarButtonItem.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Keyboard.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/TableView.h"
#include "kit/ui/TableViewCell.h"
#include "kit/ui/TextField.h"
#include "kit/ui/Toolbar.h"

#include <algorithm>

namespace zelmora {

using kit::ui::Color;
using kit::ui::Font;
using kit::ui::IndexPath;
using kit::ui::Rect;
using kit::ui::TableView;
using kit::ui::TableViewCell;

namespace {

// Section numbers run from 0 without gaps and fix the order on screen. numberOfSectionsInTableView
// returns 4 to match, and cellForRowAtIndexPath treats a number it does not list as the reason
// section, so a new section needs changes in both.
constexpr int kComplainNoteSection = 0;
constexpr int kDetailSection = 1;
constexpr int kExplainSection = 2;
constexpr int kReasonSection = 3;
// The two rows of kReasonSection; numberOfRowsInSection and the calls to setRowBackground repeat
// their count as a literal 2.
constexpr int kReasonRow = 0;
constexpr int kStatementRow = 1;
constexpr double kComplainHeaderHeight = 68;
// Also the height of the labels and fields inside these rows, so their text stays centred in the
// row when this changes.
constexpr double kFieldRowHeight = 50;
// Holds the 80-point statement view with 10 points above and below it.
constexpr double kStatementRowHeight = 100;
// Also the top edge of the picker inside its panel, directly under the toolbar.
constexpr double kToolbarHeight = 44;

// The `index`-th ":"-separated part of a bundle list entry; empty when it has fewer parts.
std::string partOf(const std::string& entry, size_t index)
{
    // For "a:b:c" and index 1 the loop moves start to 2, the next colon is at 3, and one
    // character, "b", is returned. An entry that ends in a colon gives an empty last part.
    size_t start = 0;
    for (size_t part = 0; part < index; ++part) {
        auto colon = entry.find(':', start);
        if (colon == std::string::npos)
            return {};
        start = colon + 1;
    }
    // For the last part find returns npos; npos - start is still a huge length, which substr cuts
    // to the end of the entry.
    return entry.substr(start, entry.find(':', start) - start);
}

// Reads a plist from the main bundle as a list of texts. A file that is missing, unreadable or not
// an array gives an empty list, and the form then simply has no rows or reasons from it.
std::vector<std::string> bundleList(const char* name)
{
    auto path = kit::Bundle::main().pathForResource(name, "plist");
    auto list = path ? kit::Archive::read(*path) : std::nullopt;
    std::vector<std::string> texts;
    if (!list || !list->is_array())
        return texts;
    // Items that are not strings are skipped, so a position in the result can be lower than the
    // position in the plist. The rest of the class counts by the result.
    for (const auto& item : *list) {
        if (item.is_string())
            texts.push_back(item.get<std::string>());
    }
    return texts;
}

// 0 for the only row of a section, 1 for the first, 3 for the last, 2 between.
int backgroundIndex(int row, int rows)
{
    // Must come first: a single row is also row 0 and would otherwise get the image of a first row
    // with more below it.
    if (rows == 1)
        return 0;
    if (row == 0)
        return 1;
    return row == rows - 1 ? 3 : 2;
}

// Picks the image by the row's place in its section, so it has to run again on a reused cell,
// which may have come from another place. Row 1 of 2, for example, gives index 3 and
// "more_cell_bg_3".
void setRowBackground(TableViewCell& cell, int row, int rows)
{
    auto image = kit::ui::Image::imageNamed(kit::format("more_cell_bg_%d", backgroundIndex(row, rows)));
    cell.setBackgroundView(kit::ui::ImageView::create(image->stretchableImageWithLeftCapWidth(150, 25)));
}

// The width of the given view, not of the device, so the layout follows the size this controller's
// view really has.
double screenWidth(const kit::ui::View& view)
{
    return view.bounds().width();
}

// The width is the real limit here; the height limit of 10000 is just large enough for long texts
// to wrap freely, so the returned height is what the text needs at that width.
kit::ui::Size wrappedSize(const std::string& text, const Font& font, double width)
{
    return kit::ui::TextMeasurer::sizeOfText(text, font, { width, 10000 }, kit::ui::LineBreakMode::WordWrap);
}

} // namespace

std::shared_ptr<ComplainViewController> ComplainViewController::create()
{
    return std::make_shared<ComplainViewController>();
}

ComplainViewController::ComplainViewController()
{
    setAdTag(kScreenCode);
}

// Ends the work that would report back to this object: keyboard notices, queued requests and the
// avatar download.
ComplainViewController::~ComplainViewController()
{
    m_keyboardObservers.clear();
    actionQueue()->stopAllActions();
    actionQueue()->removeAllActions();
    cancelImageDownloadActions();
}

// The base class goes first, because the table takes its size from view() and is added to it.
void ComplainViewController::loadView()
{
    ATViewController::loadView();
    m_tableView = TableView::create(view()->bounds(), kit::ui::TableViewStyle::Grouped);
    m_tableView->setAutoresizingMask(
        kit::ui::AutoresizingMask::FlexibleWidth | kit::ui::AutoresizingMask::FlexibleHeight);
    m_tableView->setBackgroundView(kit::ui::ImageView::create(kit::ui::Image::imageNamed("home_background")));
    m_tableView->setSeparatorStyle(kit::ui::TableViewCellSeparatorStyle::None);
    m_tableView->setSeparatorColor(Color::clear());
    view()->addSubview(m_tableView);
}

// The order matters. The lists are read before the table gets its data source, since they decide
// the row counts, and the header view exists before getUserInfo, which may hand it the member at
// once.
void ComplainViewController::viewDidLoad()
{
    ATViewController::viewDidLoad();
    setTitle(kit::localized("complain_btn"));
    readBundleLists();
    m_complainHeaderView = ComplainHeaderView::initWithFrame(
        { 0, 0, m_tableView->bounds().width(), kComplainHeaderHeight });
    m_complainHeaderView->setUserInfo(m_curUser);
    m_tableView->setTableHeaderView(m_complainHeaderView);
    createFooter();
    // The table, like the picker and the text fields, is given a weak reference, so the views this
    // controller owns do not keep it alive in return.
    m_tableView->setDataSource(weakSelf<ComplainViewController>());
    m_tableView->setDelegate(weakSelf<ComplainViewController>());
    initCustomPickerView();
    getUserInfo();
}

// Entries are colon-separated. In ComplainInfo part 0 is the label shown and part 1 the key sent
// with the report; in ComplainReason part 1 is the text shown.
void ComplainViewController::readBundleLists()
{
    m_complainInfoAry = bundleList("ComplainInfo");
    m_complainReasonAry = bundleList("ComplainReason");
    // One empty answer for each detail entry. Both lists keep the same length and order
    // afterwards, so a row number is an index into either.
    m_complainInfoAry_1.assign(m_complainInfoAry.size(), std::string());
}

// Measures its two texts first and places the parts below one another from those sizes. The footer
// is not a table row, so its controls are created once and kept in members instead of being reused
// like cells.
void ComplainViewController::createFooter()
{
    double width = m_tableView->bounds().width();
    auto phoneText = kit::localized("complain_yourPhone");
    auto statementText = kit::localized("complain_statement");
    auto s1 = kit::ui::TextMeasurer::sizeOfText(phoneText, Font::systemFont(14));
    auto s2 = wrappedSize(statementText, Font::systemFont(12), width - 20);
    // The 204 adds up from the frames below: the statement starts at s1.height + 90, the button 35
    // under its end, and the button is 44 high, which makes 169; the other 35 are left free
    // underneath.
    auto footer = kit::ui::View::create({ 0, 0, width, s2.height + s1.height + 204 });
    footer->setBackgroundColor(Color::clear());

    auto phoneLabel = kit::ui::Label::create({ 10, 40, s1.width, s1.height });
    phoneLabel->setText(phoneText);
    phoneLabel->setFont(Font::systemFont(14));
    phoneLabel->setBackgroundColor(Color::clear());
    footer->addSubview(phoneLabel);

    // The field starts 15 points after the label and ends 10 before the right edge: with a width
    // of 320 and a label 60 wide it runs from 85 to 310. Starting 8 points higher and being 16
    // taller than the label puts both on the same centre line.
    m_yourPhoneTextField = kit::ui::TextField::create({ 25 + s1.width, 32, width - s1.width - 35, s1.height + 16 });
    m_yourPhoneTextField->setTag(kPhoneFieldTag);
    m_yourPhoneTextField->setTextColor(Color::white(0.33));
    m_yourPhoneTextField->setFont(Font::systemFont(16));
    m_yourPhoneTextField->setBackgroundColor(Color::whiteColor());
    m_yourPhoneTextField->setBorderStyle(kit::ui::TextBorderStyle::RoundedRect);
    m_yourPhoneTextField->setReturnKeyType(kit::ui::ReturnKeyType::Done);
    m_yourPhoneTextField->setContentVerticalAlignment(kit::ui::ControlContentVerticalAlignment::Center);
    // The phone field shares its delegate with the detail fields; the delegate methods tell them
    // apart by tag.
    m_yourPhoneTextField->setDelegate(weakSelf<ComplainViewController>());
    footer->addSubview(m_yourPhoneTextField);

    auto line = kit::ui::ImageView::create(
        kit::ui::Image::imageNamed("app_line")->stretchableImageWithLeftCapWidth(145, 25));
    line->setFrame({ 10, s1.height + 35, width - 20, 50 });
    footer->addSubview(line);

    auto statement = kit::ui::Label::create({ 10, s1.height + 90, s2.width, s2.height });
    statement->setText(statementText);
    statement->setFont(Font::systemFont(12));
    statement->setTextColor(Color::grayColor());
    statement->setNumberOfLines(0);
    statement->setBackgroundColor(Color::clear());
    footer->addSubview(statement);

    // Added after the statement label, so it lies above the start of that text and receives the
    // taps there.
    m_agreeBtn = kit::ui::Button::buttonWithType(kit::ui::ButtonType::Custom);
    m_agreeBtn->setFrame({ 10, statement->frame().y() - 3, 19, 19 });
    // The ticked image has to agree with m_isAgree, which starts out true; agreeBtnAction changes
    // both together from then on.
    m_agreeBtn->setImage(kit::ui::Image::imageNamed("check_red"));
    m_agreeBtn->addTarget(kit::ui::ControlEvent::TouchUpInside, [weak = weakSelf<ComplainViewController>()](auto&) {
        if (auto self = weak.lock())
            self->agreeBtnAction();
    });
    footer->addSubview(m_agreeBtn);

    m_complainBtn = kit::ui::Button::buttonWithType(kit::ui::ButtonType::Custom);
    m_complainBtn->setFrame({ 10, statement->frame().maxY() + 35, width - 20, 44 });
    m_complainBtn->setTag(kComplainBtnTag);
    m_complainBtn->setBackgroundImage(kit::ui::Image::imageNamed("btn_normal"), kit::ui::ControlState::Normal);
    m_complainBtn->setBackgroundImage(kit::ui::Image::imageNamed("btn_pressed"), kit::ui::ControlState::Highlighted);
    auto title = kit::ui::Label::create({ 0, 0, width - 20, 44 });
    title->setText(kit::localized("complain_btn"));
    title->setTextAlignment(kit::ui::TextAlignment::Center);
    title->setTextColor(Color::whiteColor());
    title->setFont(Font::boldSystemFont(16));
    title->setBackgroundColor(Color::clear());
    // Without this the label, which covers the whole button, could take the taps meant for it.
    title->setUserInteractionEnabled(false);
    m_complainBtn->addSubview(title);
    m_complainBtn->addTarget(kit::ui::ControlEvent::TouchUpInside, [weak = weakSelf<ComplainViewController>()](auto&) {
        if (auto self = weak.lock())
            self->complainBtnAction();
    });
    footer->addSubview(m_complainBtn);
    m_tableView->setTableFooterView(footer);
}

// Builds the panel but does not add it to the view. showPicker and closePicker add and remove it,
// and isPickerShown relies on that.
void ComplainViewController::initCustomPickerView()
{
    double width = view()->bounds().width();
    m_pickBgView = kit::ui::View::create({ 0, view()->bounds().height() - kPanelHeight, width, kPanelHeight });
    m_pickBgView->setBackgroundColor(Color::whiteColor());
    m_pickBgView->setAutoresizingMask(
        kit::ui::AutoresizingMask::FlexibleWidth | kit::ui::AutoresizingMask::FlexibleTopMargin);

    auto bar = kit::ui::Toolbar::create({ 0, 0, width, kToolbarHeight });
    bar->setBarStyle(kit::ui::BarStyle::Black);
    bar->setAlpha(0.85);
    bar->setAutoresizingMask(kit::ui::AutoresizingMask::FlexibleWidth);
    m_titleLabel = kit::ui::Label::create({ 60, 7, width - 120, 30 });
    m_titleLabel->setText(kit::localized("picker") + kit::localized("complain_reason"));
    m_titleLabel->setTextAlignment(kit::ui::TextAlignment::Center);
    m_titleLabel->setTextColor(Color::whiteColor());
    m_titleLabel->setBackgroundColor(Color::clear());
    // The fixed space stands opposite the done button, so the title between the two flexible
    // spaces stays near the middle of the bar.
    auto space = kit::ui::BarButtonItem::create(kit::ui::BarButtonSystemItem::FixedSpace);
    space->setWidth(42);
    auto flexible = [] { return kit::ui::BarButtonItem::create(kit::ui::BarButtonSystemItem::FlexibleSpace); };
    auto done = kit::ui::BarButtonItem::create(kit::localized("myphoto_rightBarButtonItem_done"),
        kit::ui::BarButtonItemStyle::Plain, [weak = weakSelf<ComplainViewController>()](kit::ui::BarButtonItem&) {
            if (auto self = weak.lock())
                self->toggleOK();
        });
    bar->setItems({ space, flexible(), kit::ui::BarButtonItem::create(m_titleLabel), flexible(), done });
    m_pickBgView->addSubview(bar);

    m_pickerView = kit::ui::PickerView::create({ 0, kToolbarHeight, width, kPanelHeight });
    m_pickerView->setShowsSelectionIndicator(true);
    m_pickerView->setDataSource(weakSelf<ComplainViewController>());
    m_pickerView->setDelegate(weakSelf<ComplainViewController>());
    m_pickBgView->addSubview(m_pickerView);
}

// Pairs with viewWillDisappear: the observers exist just while the screen is in front, so a
// keyboard opened on another screen does not scroll this form or close its panel.
void ComplainViewController::viewWillAppear(bool animated)
{
    ATViewController::viewWillAppear(animated);
    auto& center = kit::NotificationCenter::defaultCenter();
    auto weak = weakSelf<ComplainViewController>();
    // The callbacks hold a weak reference and do nothing once the controller is gone.
    m_keyboardObservers.push_back(center.addObserver(kit::ui::KeyboardDidShowNotification, [weak](const auto&) {
        if (auto self = weak.lock())
            self->keyboardDidShow();
    }));
    m_keyboardObservers.push_back(center.addObserver(kit::ui::KeyboardWillHideNotification, [weak](const auto&) {
        if (auto self = weak.lock())
            self->keyboardWillHide();
    }));
}

void ComplainViewController::viewWillDisappear(bool animated)
{
    ATViewController::viewWillDisappear(animated);
    m_keyboardObservers.clear();
}

// The form

int ComplainViewController::numberOfSectionsInTableView(TableView&)
{
    return 4;
}

int ComplainViewController::numberOfRowsInSection(TableView&, int section)
{
    switch (section) {
    case kDetailSection:
        return int(m_complainInfoAry.size());
    case kReasonSection:
        return 2;
    default:
        return 1;
    }
}

// Text rows are measured with the same fonts and width that cellForRowAtIndexPath and textCell
// use. A change of font, text or margin in one place has to be made in the other, or the text is
// cut off or leaves a gap.
double ComplainViewController::heightForRowAtIndexPath(TableView&, IndexPath indexPath)
{
    double width = screenWidth(*view()) - 20;
    switch (indexPath.section) {
    case kComplainNoteSection:
        // The row is 3 points lower than its two labels together: with text heights of 34 and 30
        // the labels end at 64 and the row is 61 high.
        return wrappedSize(kit::localized("complain_fill_otherInfo1"), Font::systemFont(14), width).height
            + wrappedSize(kit::localized("complain_fill_otherInfo2"), Font::systemFont(12), width).height - 3;
    case kExplainSection:
        return wrappedSize(kit::localized("complain_explain"), Font::systemFont(14), width).height - 7;
    case kReasonSection:
        return indexPath.row == kReasonRow ? kFieldRowHeight : kStatementRowHeight;
    default:
        return kFieldRowHeight;
    }
}

std::shared_ptr<TableViewCell> ComplainViewController::cellForRowAtIndexPath(TableView& tableView, IndexPath indexPath)
{
    switch (indexPath.section) {
    case kComplainNoteSection:
        return textCell(tableView, "complainNoteCell",
            { { kit::localized("complain_fill_otherInfo1"), Font::systemFont(14) },
                { kit::localized("complain_fill_otherInfo2"), Font::systemFont(12) } });
    case kDetailSection:
        return detailCell(tableView, indexPath);
    case kExplainSection:
        return textCell(tableView, "complainExplainCell",
            { { kit::localized("complain_explain"), Font::systemFont(14) } });
    default:
        return indexPath.row == kReasonRow ? reasonCell(tableView, indexPath) : statementCell(tableView, indexPath);
    }
}

// Stacks the texts as labels from the top down, the first in the default colour and later ones in
// grey. A reused cell is returned untouched, so an identifier must stand for one fixed set of
// texts.
std::shared_ptr<TableViewCell> ComplainViewController::textCell(TableView& tableView, const char* identifier,
    std::vector<std::pair<std::string, Font>> texts)
{
    auto cell = tableView.dequeueReusableCellWithIdentifier(identifier);
    if (cell)
        return cell;
    cell = TableViewCell::create(kit::ui::TableViewCellStyle::Default, identifier);
    cell->setSelectionStyle(kit::ui::TableViewCellSelectionStyle::None);
    cell->setBackgroundColor(Color::clear());
    cell->setBackgroundView(kit::ui::View::create());
    // The ten points the text's width leaves on either side: the rows run the screen's full width.
    constexpr double margin = 10;
    double width = screenWidth(*view()) - 2 * margin;
    double top = 0;
    bool first = true;
    for (auto& [text, font] : texts) {
        auto size = wrappedSize(text, font, width);
        auto label = kit::ui::Label::create({ margin, top, width, size.height });
        label->setText(text);
        label->setFont(font);
        label->setNumberOfLines(0);
        label->setBackgroundColor(Color::clear());
        if (!first)
            label->setTextColor(Color::grayColor());
        cell->contentView()->addSubview(label);
        top += size.height;
        first = false;
    }
    return cell;
}

// Shows one detail entry as a label and a text field. Cells move between rows as the table
// scrolls, so the first half creates what is common to the rows and the second half sets again
// whatever depends on the row.
std::shared_ptr<TableViewCell> ComplainViewController::detailCell(TableView& tableView, IndexPath indexPath)
{
    static constexpr const char* kIdentifier = "complainDetailCell";
    auto cell = tableView.dequeueReusableCellWithIdentifier(kIdentifier);
    if (!cell) {
        cell = TableViewCell::create(kit::ui::TableViewCellStyle::Default, kIdentifier);
        cell->setSelectionStyle(kit::ui::TableViewCellSelectionStyle::None);
        auto label = kit::ui::Label::create({ 20, 0, 100, kFieldRowHeight });
        label->setTag(kDetailLabelTag);
        label->setFont(Font::systemFont(16));
        label->setBackgroundColor(Color::clear());
        cell->contentView()->addSubview(label);
        // Runs from 120 to 40 points before the right edge: with a width of 320 it is 160 wide and
        // ends at 280.
        auto field = kit::ui::TextField::create({ 120, 0, screenWidth(*view()) - 160, kFieldRowHeight });
        field->setTag(kDetailFieldTag);
        field->setTextAlignment(kit::ui::TextAlignment::Right);
        field->setTextColor(Color::rgb255(100, 123, 159));
        field->setContentVerticalAlignment(kit::ui::ControlContentVerticalAlignment::Center);
        field->setDelegate(weakSelf<ComplainViewController>());
        // Stores the text at each change, not just when editing ends, so the value is already in
        // m_complainInfoAry_1 if the cell is reused or the form is sent.
        field->addTarget(kit::ui::ControlEvent::EditingChanged,
            [weak = weakSelf<ComplainViewController>()](kit::ui::Control& sender) {
                auto self = weak.lock();
                if (auto* edited = dynamic_cast<kit::ui::TextField*>(&sender); self && edited)
                    self->storeDetailValue(*edited);
            });
        cell->contentView()->addSubview(field);
        // Grows when a cell is created, not when one is reused, so it holds one field per cell and
        // its positions are not row numbers.
        m_textFieldAry.push_back(field);
    }
    int rows = int(m_complainInfoAry.size());
    // This tag is how rowOfDetailField finds the row of a field. If it were not renewed on reuse,
    // typed text would be stored under the cell's former row.
    cell->contentView()->setTag(indexPath.row);
    if (auto label = std::dynamic_pointer_cast<kit::ui::Label>(cell->contentView()->viewWithTag(kDetailLabelTag)))
        label->setText(partOf(m_complainInfoAry.at(size_t(indexPath.row)), 0));
    if (auto field = std::dynamic_pointer_cast<kit::ui::TextField>(cell->contentView()->viewWithTag(kDetailFieldTag))) {
        // Replaces the text left from the cell's former row with the answer stored for this one.
        field->setText(m_complainInfoAry_1.at(size_t(indexPath.row)));
        // Matches textFieldShouldReturn: Next moves to the following row, Done on the last row
        // closes the keyboard.
        field->setReturnKeyType(
            indexPath.row == rows - 1 ? kit::ui::ReturnKeyType::Done : kit::ui::ReturnKeyType::Next);
    }
    setRowBackground(*cell, indexPath.row, rows);
    return cell;
}

// Shows the chosen reason, or the prompt until one is chosen. It reads m_isSelectReason and
// m_pickRow each time, which is why reloading the row is enough to refresh it.
std::shared_ptr<TableViewCell> ComplainViewController::reasonCell(TableView& tableView, IndexPath indexPath)
{
    static constexpr const char* kIdentifier = "complainReasonCell";
    auto cell = tableView.dequeueReusableCellWithIdentifier(kIdentifier);
    if (!cell) {
        cell = TableViewCell::create(kit::ui::TableViewCellStyle::Default, kIdentifier);
        auto label = kit::ui::Label::create({ 20, 0, screenWidth(*view()) - 80, kFieldRowHeight });
        label->setTag(kReasonLabelTag);
        label->setFont(Font::systemFont(16));
        label->setBackgroundColor(Color::clear());
        cell->contentView()->addSubview(label);
        cell->setAccessoryView(kit::ui::ImageView::create(kit::ui::Image::imageNamed("more_arrow")));
    }
    if (auto label = std::dynamic_pointer_cast<kit::ui::Label>(cell->contentView()->viewWithTag(kReasonLabelTag))) {
        // A negative m_pickRow becomes a very large size_t in the comparison, so it fails the
        // range check as well and the prompt is shown.
        bool chosen = m_isSelectReason && size_t(m_pickRow) < m_complainReasonAry.size();
        label->setText(chosen ? partOf(m_complainReasonAry[size_t(m_pickRow)], 1) : kit::localized("complain_reason"));
    }
    setRowBackground(*cell, indexPath.row, 2);
    return cell;
}

// The statement view belongs to the controller, not to the cell, and its text is stored nowhere
// else. If the table needs a new cell, the same view goes into it with the text intact.
std::shared_ptr<TableViewCell> ComplainViewController::statementCell(TableView& tableView, IndexPath indexPath)
{
    static constexpr const char* kIdentifier = "complainStatementCell";
    auto cell = tableView.dequeueReusableCellWithIdentifier(kIdentifier);
    if (!cell) {
        cell = TableViewCell::create(kit::ui::TableViewCellStyle::Default, kIdentifier);
        cell->setSelectionStyle(kit::ui::TableViewCellSelectionStyle::None);
        // Created when the row is first shown. Until then the member is null, so the other methods
        // test it before use and form() reports an empty statement.
        if (!m_placeHolderTextView) {
            m_placeHolderTextView = ZMPlaceHolderTextView::create({ 10, 10, screenWidth(*view()) - 40, 80 });
            m_placeHolderTextView->setTag(kStatementTag);
            m_placeHolderTextView->setFont(Font::systemFont(14));
            m_placeHolderTextView->setBackgroundColor(Color::clear());
            m_placeHolderTextView->setPlaceholder(kit::localized("complain_specific"));
        }
        cell->contentView()->addSubview(m_placeHolderTextView);
    }
    setRowBackground(*cell, indexPath.row, 2);
    return cell;
}

void ComplainViewController::didSelectRowAtIndexPath(TableView& tableView, IndexPath indexPath)
{
    if (indexPath.section == kReasonSection && indexPath.row == kReasonRow) {
        tableView.deselectRowAtIndexPath(indexPath, true);
        // Ends editing before the panel opens, so the keyboard and the panel do not compete for
        // the bottom of the screen.
        allResignFirstResponder();
        m_isSelectReason = true; // The first reason counts as chosen even before the picker moves.
        showPicker();
        reloadReasonRow();
        // The panel covers the lowest 260 points of the view; scrolling the row to the top keeps
        // the chosen reason visible above it.
        tableView.scrollToRowAtIndexPath(indexPath, kit::ui::TableViewScrollPosition::Top, true);
        return;
    }
    // A tap on another row closes the panel first and then moves the focus to the field that
    // belongs to that row, or ends editing for the two text sections.
    closePicker();
    if (indexPath.section == kDetailSection) {
        if (auto field = detailField(indexPath.row))
            field->becomeFirstResponder();
    } else if (indexPath.section == kReasonSection) {
        if (m_placeHolderTextView)
            m_placeHolderTextView->becomeFirstResponder();
    } else {
        allResignFirstResponder();
    }
}

// Dragging the form puts away both the keyboard and the reason panel, which gives the table its
// full height back.
void ComplainViewController::scrollViewWillBeginDragging(kit::ui::ScrollView&)
{
    allResignFirstResponderAndClosePickView();
}

// The reason picker

int ComplainViewController::numberOfRowsInComponent(kit::ui::PickerView&, int)
{
    return int(m_complainReasonAry.size());
}

std::string ComplainViewController::titleForRow(kit::ui::PickerView&, int row, int)
{
    return row >= 0 && size_t(row) < m_complainReasonAry.size() ? partOf(m_complainReasonAry[size_t(row)], 1) : "";
}

// Keeps the position in the reason list, which complain() sends as it is; the row is reloaded so
// the form follows the wheel while the panel is still open.
void ComplainViewController::didSelectRow(kit::ui::PickerView&, int row, int)
{
    m_pickRow = row;
    reloadReasonRow();
}

// Confirming leads straight on to the statement, the next thing to fill in. The choice itself was
// already stored by the row tap and didSelectRow, so nothing has to be read from the picker here.
void ComplainViewController::toggleOK()
{
    closePicker();
    if (m_placeHolderTextView)
        m_placeHolderTextView->becomeFirstResponder();
    reloadReasonRow();
}

// The panel's place in the view tree is the state itself, so there is no separate flag that could
// disagree with it.
bool ComplainViewController::isPickerShown() const
{
    return m_pickBgView && m_pickBgView->superview();
}

void ComplainViewController::showPicker()
{
    if (isPickerShown() || !m_pickBgView)
        return;
    auto bounds = view()->bounds();
    // Computed again at each opening, because the view may have changed size since the panel was
    // built. With a view 480 high the panel starts at 220.
    m_pickBgView->setFrame({ 0, bounds.height() - kPanelHeight, bounds.width(), kPanelHeight });
    view()->addSubview(m_pickBgView);
    // The reasons are loaded before the row is selected; then the wheel is set to the last choice
    // without animation, so reopening the panel does not lose it.
    m_pickerView->reloadAllComponents();
    m_pickerView->selectRow(m_pickRow, 0, false);
}

void ComplainViewController::closePicker()
{
    if (isPickerShown())
        m_pickBgView->removeFromSuperview();
}

void ComplainViewController::reloadReasonRow()
{
    if (m_tableView)
        m_tableView->reloadRowsAtIndexPaths({ { kReasonSection, kReasonRow } }, kit::ui::TableViewRowAnimation::None);
}

// Editing

std::shared_ptr<kit::ui::TextField> ComplainViewController::detailField(int row) const
{
    // The table may have no cell for a row that is scrolled out of sight, so the result can be
    // null and callers have to test it.
    auto cell = m_tableView ? m_tableView->cellForRowAtIndexPath({ kDetailSection, row }) : nullptr;
    return cell ? std::dynamic_pointer_cast<kit::ui::TextField>(cell->contentView()->viewWithTag(kDetailFieldTag))
                : nullptr;
}

// Works from the field alone: detailCell puts the row into the tag of the content view that holds
// it. The phone field has another tag and gives -1, as does a field that is in no view.
int ComplainViewController::rowOfDetailField(const kit::ui::TextField& field) const
{
    auto content = field.superview();
    return content && field.tag() == kDetailFieldTag ? content->tag() : -1;
}

// Called for each change and again when editing ends. The phone field also arrives here through
// textFieldDidEndEditing; its row is -1, so it is ignored.
void ComplainViewController::storeDetailValue(kit::ui::TextField& field)
{
    int row = rowOfDetailField(field);
    if (row >= 0 && size_t(row) < m_complainInfoAry_1.size())
        m_complainInfoAry_1[size_t(row)] = field.text();
}

void ComplainViewController::textFieldDidBeginEditing(kit::ui::TextField& field)
{
    // Just detail fields are remembered, since they have a row to scroll to. For the phone field
    // the reference is cleared, and scrollToEditedRow finds it by its focus.
    if (field.tag() == kDetailFieldTag)
        m_curTextField = std::static_pointer_cast<kit::ui::TextField>(field.shared_from_this());
    else
        m_curTextField.reset();
    // When the focus moves from one field to another the keyboard may already be up, so the
    // scrolling is done here; otherwise keyboardDidShow does it once the keyboard has appeared.
    if (m_isKeyBoardShow)
        scrollToEditedRow();
}

void ComplainViewController::textFieldDidEndEditing(kit::ui::TextField& field)
{
    storeDetailValue(field);
}

bool ComplainViewController::textFieldShouldReturn(kit::ui::TextField& field)
{
    int row = rowOfDetailField(field);
    // With three entries, row 1 goes on to row 2, while row 2 is the last and closes the keyboard.
    // The phone field's row of -1 fails the first test and closes it too.
    if (row >= 0 && row + 1 < int(m_complainInfoAry.size())) {
        IndexPath next { kDetailSection, row + 1 };
        // Not animated, so the next row is in place and has a cell when detailField asks for it
        // directly afterwards. If there is still none, the keyboard is closed instead.
        m_tableView->scrollToRowAtIndexPath(next, kit::ui::TableViewScrollPosition::Top, false);
        if (auto nextField = detailField(row + 1)) {
            nextField->becomeFirstResponder();
            return true;
        }
    }
    allResignFirstResponder();
    return true;
}

// Asks each input that exists to give up the focus, without needing to know which one has it. For
// a text field this ends in textFieldDidEndEditing, which stores the value.
void ComplainViewController::allResignFirstResponder()
{
    for (const auto& field : m_textFieldAry)
        field->resignFirstResponder();
    if (m_placeHolderTextView)
        m_placeHolderTextView->resignFirstResponder();
    if (m_yourPhoneTextField)
        m_yourPhoneTextField->resignFirstResponder();
}

void ComplainViewController::allResignFirstResponderAndClosePickView()
{
    allResignFirstResponder();
    closePicker();
}

void ComplainViewController::keyboardDidShow()
{
    m_isKeyBoardShow = true;
    // The panel goes before the scrolling, since the keyboard takes its place at the bottom of the
    // view.
    closePicker();
    scrollToEditedRow();
}

void ComplainViewController::keyboardWillHide()
{
    m_isKeyBoardShow = false;
}

// Brings the input that has the focus into view: a detail row, the statement row or the phone
// field. If none of them has it, the table stays where it is.
void ComplainViewController::scrollToEditedRow()
{
    if (!m_tableView)
        return;
    auto field = m_curTextField.lock();
    // The focus is checked as well, because m_curTextField can still point to the last detail
    // field after the user has moved on to the statement.
    if (field && field->isFirstResponder()) {
        int row = rowOfDetailField(*field);
        if (row >= 0)
            m_tableView->scrollToRowAtIndexPath({ kDetailSection, row }, kit::ui::TableViewScrollPosition::Top, true);
    } else if (m_placeHolderTextView && m_placeHolderTextView->isFirstResponder()) {
        m_tableView->scrollToRowAtIndexPath({ kReasonSection, kStatementRow }, kit::ui::TableViewScrollPosition::Top,
            true);
    } else if (m_yourPhoneTextField && m_yourPhoneTextField->isFirstResponder()) {
        // The phone field is in the footer and has no index path, so the table is scrolled to its
        // end. Content of 900 in a table of 480 gives an offset of 420; content of 400 would give
        // -80 and is held at 0.
        double bottom = m_tableView->contentSize().height - m_tableView->bounds().height();
        m_tableView->setContentOffset({ 0, std::max(0.0, bottom) }, true);
    }
}

void ComplainViewController::agreeBtnAction()
{
    m_isAgree = !m_isAgree;
    m_agreeBtn->setImage(kit::ui::Image::imageNamed(m_isAgree ? "check_red" : "uncheck_red"));
}

// Sending

bool ComplainViewController::validateRegular(const std::string& text, int type)
{
    return ComplainChecks::validateRegular(text, type);
}

// Takes a snapshot of the current input for the checks and for sending. Controls that do not exist
// yet count as empty texts.
ComplainForm ComplainViewController::form() const
{
    ComplainForm form;
    form.isAgree = m_isAgree;
    form.isSelectReason = m_isSelectReason;
    form.statement = m_placeHolderTextView ? m_placeHolderTextView->text() : std::string();
    form.phone = m_yourPhoneTextField ? m_yourPhoneTextField->text() : std::string();
    form.details = m_complainInfoAry_1;
    return form;
}

void ComplainViewController::complainBtnAction()
{
    // Editing ends first, so the field in use hands over its text before form() reads the values.
    allResignFirstResponder();
    auto failure = ComplainChecks::firstFailure(form());
    if (!failure)
        return complain();
    // The failure is a key for the localized text. A missing agreement gets its own notice; the
    // other failures share the usual failure alert. This notice has no delegate, so closing it
    // leaves the form open.
    if (*failure == ComplainChecks::kAgreementKey) {
        kit::ui::AlertView::create(kit::localized("notice"), kit::localized(ComplainChecks::kAgreementKey), {},
            kit::localized("ok"))
            ->show();
        return;
    }
    showFailedAlert(kit::localized(*failure));
}

// Does no checking of its own; complainBtnAction calls it once the form has passed. The waiting
// view stays up until one of the two reply methods closes it.
void ComplainViewController::complain()
{
    showWaitingView(kit::localized("complain_now"));
    ComplainReport report;
    // Pairs the key of an entry with the answer at the same position: entry "A:b" with the answer
    // "x" becomes ("b", "x"). Details left blank are included with an empty value.
    for (size_t index = 0; index < m_complainInfoAry.size() && index < m_complainInfoAry_1.size(); ++index)
        report.details.emplace_back(partOf(m_complainInfoAry[index], 1), m_complainInfoAry_1[index]);
    auto filled = form();
    report.phone = filled.phone;
    report.pickRow = m_pickRow;
    // The uid is 0 when no member was set.
    report.reportedUid = m_curUser ? m_curUser->uid : 0;
    report.content = filled.statement;
    auto request = ComplainRequests::report(RelationRequester::current(), report);
    (void)actionQueue()->addTAction(request.action(actionDelegate()));
}

void ComplainViewController::complainReturn(const kit::Value& value)
{
    closeWaitingAlertView();
    // An answer that arrived can still be a refusal: a retcode other than 1 counts as failed, and
    // so does a missing one, which reads as 0.
    if (getIntValueForKey(value, "retcode", 0) != 1)
        return showFailedAlert(kit::localized("complain_failed"));
    auto alert = kit::ui::AlertView::create("", kit::localized("complain_success"), weakSelf<ComplainViewController>(),
        kit::localized("ok"));
    // The tag is what clickedButtonAtIndex looks for before it leaves the screen, so it is set
    // before the alert is shown.
    alert->setTag(kSuccessAlertTag);
    alert->show();
}

void ComplainViewController::clickedButtonAtIndex(kit::ui::AlertView& alert, int)
{
    if (alert.tag() != kSuccessAlertTag)
        return;
    if (auto navigation = navigationController())
        navigation->popViewControllerAnimated(true);
}

// Means that a reply arrived, not that the service accepted the request; the two return methods
// check the retcode. The finished action is taken off the queue before its reply is handled.
void ComplainViewController::tHttpAsyncActionSucess(uint32_t catalog, const kit::Value& value)
{
    actionQueue()->removeFinishedAction(catalog);
    if (catalog == ComplainRequests::CATALOG_REPORT)
        complainReturn(value);
    else if (catalog == ComplainRequests::CATALOG_PROFILE)
        getUserInfoReturn(value);
}

// A failed profile query is passed over without an alert: the form can still be filled in and
// sent, and the header keeps what is already known.
void ComplainViewController::tHttpAsyncActionFailed(uint32_t catalog, const std::string&)
{
    actionQueue()->removeFinishedAction(catalog);
    closeWaitingAlertView();
    if (catalog == ComplainRequests::CATALOG_REPORT)
        showFailedAlert(kit::localized("complain_failed"));
}

// The reported member

void ComplainViewController::getUserInfo()
{
    if (!m_curUser)
        return;
    auto codes = ComplainRequests::missingProfileCodes(*m_curUser);
    if (codes.empty()) {
        downloadAvatar();
        m_complainHeaderView->setUserInfo(m_curUser);
        return;
    }
    showWaitingView(std::nullopt);
    auto request = ComplainRequests::profileQuery(RelationRequester::current(), m_curUser->uid, codes, m_come_from);
    (void)actionQueue()->addTAction(request.action(actionDelegate()));
}

// On a refusal the member stays as it was. Otherwise the gaps are filled and the header is redrawn
// to show the new values.
void ComplainViewController::getUserInfoReturn(const kit::Value& value)
{
    closeWaitingAlertView();
    if (getIntValueForKey(value, "retcode", 0) != 1 || !m_curUser)
        return;
    const kit::Value* info = kit::findValue(value, "userinfo");
    if (info && info->is_object())
        applyMissingFields(*info);
    m_complainHeaderView->setNeedsDisplay();
}

// Fills gaps without overwriting a value that is already there. The member object is shared, so
// others holding the same UserInfo see the added values too.
void ComplainViewController::applyMissingFields(const kit::Value& info)
{
    auto& member = *m_curUser;
    if (member.sex.empty())
        member.sex = getWholeStringValueForKey(info, "2", "");
    if (member.nickName.empty())
        member.nickName = getStringValueForKey(info, "3", "");
    // An age of 0 stands for unknown. generateAge takes no arguments, so both birthday values are
    // stored in the member before it is called.
    if (member.age == 0) {
        member.birthday = getWholeStringValueForKey(info, "5", "");
        member.birthday_year = getWholeStringValueForKey(info, "6", "");
        member.generateAge();
    }
    if (member.degree.empty())
        member.degree = getWholeStringValueForKey(info, "104", "");
    if (member.avatarURL.empty()) {
        member.avatarURL = getWholeStringValueForKey(info, "221", "");
        // Does nothing if the reply had no address either, because downloadAvatar returns on an
        // empty avatarURL.
        downloadAvatar();
    }
}

// Has nothing to do without a member, without an address or when the picture is already there. It
// needs a controller owned by a shared_ptr, because sharedSelf supplies the delegate, so it cannot
// be called from the constructor.
void ComplainViewController::downloadAvatar()
{
    if (!m_curUser || m_curUser->avatarURL.empty() || m_curUser->avatarImage)
        return;
    if (!m_iconDownloader) {
        m_iconDownloader = IconDownloader::create();
        m_iconDownloader->setUserInfo(m_curUser);
        m_iconDownloader->setDelegate(
            std::static_pointer_cast<IconDownloaderDelegate>(sharedSelf<ComplainViewController>()));
    }
    m_iconDownloader->startDownload();
}

// There is a single picture here, so the index path is not needed. Dropping the downloader lets a
// later downloadAvatar start with a new one.
void ComplainViewController::appImageDidLoad(IndexPath)
{
    if (m_complainHeaderView)
        m_complainHeaderView->setNeedsDisplay();
    m_iconDownloader.reset();
}

// Can be called repeatedly and with no download running. The download is cancelled before the
// reference is dropped, since releasing it alone might not stop the transfer.
void ComplainViewController::cancelImageDownloadActions()
{
    if (m_iconDownloader)
        m_iconDownloader->cancelDownload();
    m_iconDownloader.reset();
}

// With the requests gone no reply will come to close the waiting view, so it is closed here.
void ComplainViewController::cancelAllActions()
{
    actionQueue()->stopAllActions();
    actionQueue()->removeAllActions();
    cancelImageDownloadActions();
    closeWaitingAlertView();
}

} // namespace zelmora
