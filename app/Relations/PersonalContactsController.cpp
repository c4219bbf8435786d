/*
 * Shows a fixed menu in which one static table gives each row its icon, its text and the screen it
 * opens. Cells come in two builds, chosen by system version: from version 7 the cell's own image
 * and text views are used, before that two added subviews found again by tag. Creating a cell and
 * filling it must therefore take the same branch. A tap makes the screen through the registry and
 * pushes it on the host page's navigation controller.
 */
#include "Relations/PersonalContactsController.h"

#include "Handoff/ScreenRegistry.h"
#include "Parent/PersonalSwitchHost.h"

#include "kit/foundation/Format.h"
#include "kit/foundation/Localized.h"
#include "kit/media/Image.h"
#include "kit/ui/Device.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/TableView.h"
#include "kit/ui/TableViewCell.h"

#include <cmath>

namespace zelmora {

using kit::ui::Color;

namespace {

// The tags below link the subviews added when a cell is made to the lookups when it is filled;
// they must differ within one cell.
constexpr const char* kPersonalContactsCellId = "moreModelCellIdentify";
constexpr int kPersonalContactsIconTag = 1;
constexpr int kPersonalContactsTextTag = 2;
constexpr int kNewMarkTag = 3;

// 0 for the only row of a section, 1 for the first, 3 for the last, 2 between.
int contactsBackgroundIndex(int row, int rows)
{
    // Tested before the first-row case, since row 0 of a single-row section would otherwise get 1.
    // With 7 rows, row 0 gives 1, rows 1 to 5 give 2 and row 6 gives 3.
    if (rows == 1)
        return 0;
    if (row == 0)
        return 1;
    return row == rows - 1 ? 3 : 2;
}

} // namespace

const std::array<PersonalContactsController::Row, PersonalContactsController::kRowCount>&
PersonalContactsController::rows()
{
    // The array index is the row number, so the order here is the order on screen. Adding an entry
    // means raising kRowCount too: more entries than that do not compile, while fewer leave rows
    // with null strings.
    static const std::array<Row, kRowCount> table { {
        { "more_friends", "chat_friends", "ChatFriendsTableViewController" },
        { "more_contacts", "MailContacts", "ContactsViewController" },
        { "more_gift_logo", "more_gift", "MyGiftViewController" },
        { "more_wholookme", "square_wholookme_title", "WhoLookMeViewController_iPhone" },
        { "more_focus", "more_focus", "FocusViewController" },
        { "more_onlinealter", "profile_remind_online", "OnlineAlterViewController" },
        { "more_prohibit", "more_prohibit", "ProhibitPersonController" },
    } };
    return table;
}

void PersonalContactsController::startWork()
{
    PersonalSwitchController::startWork();
    auto tableView = table();
    // The table may not be there yet, in which case there is nothing to set up.
    if (!tableView)
        return;
    tableView->setSeparatorStyle(kit::ui::TableViewCellSeparatorStyle::SingleLine);
    tableView->reloadData();
}

int PersonalContactsController::numberOfRowsInSection(kit::ui::TableView&, int)
{
    return kRowCount;
}

std::shared_ptr<kit::ui::TableViewCell> PersonalContactsController::tableviewCellWithReuseIdentifier(
    const std::string& identifier)
{
    // Sets up only what all rows share; icon, text and backgrounds are set per row in
    // cellForRowAtIndexPath, because cells are reused.
    auto cell = kit::ui::TableViewCell::create(kit::ui::TableViewCellStyle::Default, identifier);
    if (kit::ui::isVersion7OrLater()) {
        cell->textLabel()->setFont(kit::ui::Font::boldSystemFont(14));
        cell->textLabel()->setTextColor(Color::white(0.33));
    } else {
        cell->setBackgroundColor(Color::clear());
        // The icon spans x 19 to 41 and the text starts at 61, which leaves a gap of 20 between
        // them.
        auto icon = kit::ui::ImageView::create(kit::ui::Rect { 19, 14, 22, 22 });
        icon->setTag(kPersonalContactsIconTag);
        cell->contentView()->addSubview(icon);
        auto text = kit::ui::Label::create({ 61, 10, 250, 25 });
        text->setTag(kPersonalContactsTextTag);
        text->setFont(kit::ui::Font::boldSystemFont(14));
        text->setAdjustsFontSizeToFitWidth(true);
        text->setMinimumFontSize(10);
        text->setAutoresizingMask(kit::ui::AutoresizingMask::FlexibleWidth);
        text->setTextColor(Color::white(0.33));
        text->setBackgroundColor(Color::clear());
        cell->contentView()->addSubview(text);
    }
    auto mark = kit::ui::ImageView::create(kit::ui::Image::imageNamed("more_new"));
    auto bounds = cell->contentView()->bounds();
    // Centred 40 points from the right edge and halfway down: a content view of 320 by 44 puts it
    // at (280, 22). The flexible left, top and bottom margins keep that place when the cell is
    // resized.
    mark->setCenter({ bounds.width() - 40, bounds.height() / 2 });
    mark->setTag(kNewMarkTag);
    mark->setAutoresizingMask(kit::ui::AutoresizingMask::FlexibleLeftMargin
        | kit::ui::AutoresizingMask::FlexibleTopMargin | kit::ui::AutoresizingMask::FlexibleBottomMargin);
    cell->contentView()->addSubview(mark);
    return cell;
}

std::shared_ptr<kit::ui::TableViewCell> PersonalContactsController::cellForRowAtIndexPath(kit::ui::TableView& tableView,
    kit::ui::IndexPath indexPath)
{
    auto cell = tableView.dequeueReusableCellWithIdentifier(kPersonalContactsCellId);
    // The arrow is the same on every row, so it is added only when a cell is made, not when one is
    // reused.
    if (!cell) {
        cell = tableviewCellWithReuseIdentifier(kPersonalContactsCellId);
        cell->setAccessoryView(kit::ui::ImageView::create(kit::ui::Image::imageNamed("more_arrow")));
        cell->accessoryView()->setFrame({ 0, 0, 10, 14 });
    }
    // at() throws for a row outside the table, and a negative row becomes a huge index and throws
    // as well.
    const auto& row = rows().at(size_t(indexPath.row));
    auto icon = kit::ui::Image::imageNamed(row.icon);
    auto text = kit::localized(row.textKey);
    if (kit::ui::isVersion7OrLater()) {
        cell->imageView()->setImage(icon);
        cell->textLabel()->setText(text);
    } else {
        if (auto view = std::dynamic_pointer_cast<kit::ui::ImageView>(
                cell->contentView()->viewWithTag(kPersonalContactsIconTag)))
            view->setImage(icon);
        if (auto label = std::dynamic_pointer_cast<kit::ui::Label>(
                cell->contentView()->viewWithTag(kPersonalContactsTextTag)))
            label->setText(text);
        // The picture depends on the row's place, so a reused cell needs both backgrounds set
        // anew: row 6 of 7 takes more_cell_bg_3 and more_cell_selectbg_3.
        int index = contactsBackgroundIndex(indexPath.row, kRowCount);
        cell->setBackgroundView(
            kit::ui::ImageView::create(kit::ui::Image::imageNamed(kit::format("more_cell_bg_%d", index))));
        cell->setSelectedBackgroundView(
            kit::ui::ImageView::create(kit::ui::Image::imageNamed(kit::format("more_cell_selectbg_%d", index))));
    }
    // A new cell starts with its mark visible, so it is hidden here for each row.
    if (auto mark = cell->contentView()->viewWithTag(kNewMarkTag))
        mark->setHidden(true);
    return cell;
}

void PersonalContactsController::didSelectRowAtIndexPath(kit::ui::TableView& tableView, kit::ui::IndexPath indexPath)
{
    // Done before the checks below, so that the row does not stay highlighted when no screen can
    // be opened.
    tableView.deselectRowAtIndexPath(indexPath, true);
    if (indexPath.row < 0 || indexPath.row >= kRowCount)
        return;
    auto host = personalViewController();
    auto navigation = host ? host->navigationController() : nullptr;
    auto screen = ScreenRegistry::shared().makeScreen(ScreenRequest(rows()[size_t(indexPath.row)].screen));
    // Either may be null: the page may have no host or navigation controller, and the registry may
    // make no screen. The tap then does nothing more.
    if (!navigation || !screen)
        return;
    navigation->pushViewController(std::move(screen), true);
    navigation->setNavigationBarHidden(false, true);
}

} // namespace zelmora
