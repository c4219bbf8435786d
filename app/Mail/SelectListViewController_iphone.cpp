/*
 * Shows a short numbered list of texts and passes the one tapped to a weakly held delegate. The
 * factories reduce their source, be it a bundled phrase file, the user's saved templates or a
 * dictionary, to a plain vector of strings, and initWithList builds the screen from it. Row
 * heights and label positions are shares of the view's size, so they are worked out from its
 * bounds and not fixed in points.
 */
#include "Mail/SelectListViewController_iphone.h"

#include "Mail/MailTemplates.h"

#include "Common/ZelmoraLocalData.h"

#include "kit/foundation/Archive.h"
#include "kit/foundation/Bundle.h"
#include "kit/foundation/Format.h"
#include "kit/foundation/Value.h"
#include "kit/media/Image.h"
#include "kit/ui/Device.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationItem.h"
#include "kit/ui/TableView.h"
#include "kit/ui/TableViewCell.h"

#include <cmath>

namespace zelmora {

using kit::ui::Color;
using kit::ui::Font;

namespace {

// The list is drawn from a 640 x 832 design, scaled to the view.
constexpr double kDesignWidth = 640;
constexpr double kDesignHeight = 832;
constexpr double kLabelHeight = 30;
constexpr int kNumberTag = 1;
constexpr int kTextTag = 2;
constexpr const char* kSelectListCellId = "SelectListCell";

double fontSize()
{
    return kit::ui::Device::currentDevice().userInterfaceIdiom() == kit::ui::UserInterfaceIdiom::Pad ? 18 : 13;
}

// Entries that are not strings are dropped, so the numbers on screen count the kept texts and may
// differ from positions in the file. A value that is not an array gives an empty list.
std::vector<std::string> textsOf(const kit::Value& array)
{
    std::vector<std::string> texts;
    if (!array.is_array())
        return texts;
    for (const auto& entry : array) {
        if (entry.is_string())
            texts.push_back(entry.get<std::string>());
    }
    return texts;
}

} // namespace

// A factory that does not fail: an unknown source, or templates that cannot be read, give a screen
// with no rows and not a null pointer.
std::shared_ptr<SelectListViewController_iphone> SelectListViewController_iphone::initWithSource(int source)
{
    switch (source) {
    case kSourceReply:
        return initWithList(quickSendPhrases("reply"));
    case kSourceSend:
        return initWithList(quickSendPhrases("send"));
    case kSourceTemplates:
        return initWithList(
            MailTemplates::read(ZelmoraLocalData::getCurrentUserStoreagePath(MailTemplates::kArchiveName))
                .value_or(std::vector<std::string> {}));
    default:
        return initWithList({});
    }
}

std::shared_ptr<SelectListViewController_iphone> SelectListViewController_iphone::initWithList(
    std::vector<std::string> list)
{
    auto screen = std::make_shared<SelectListViewController_iphone>(Private {}, std::move(list));
    // The platform's back button stays the only way back.
    screen->navigationItem()->setLeftBarButtonItem(nullptr);
    return screen;
}

// Uses the values alone, in the dictionary's iteration order. Unlike textsOf it keeps values that
// are not strings, as their JSON text: the number 5 becomes "5".
std::shared_ptr<SelectListViewController_iphone> SelectListViewController_iphone::initWithDic(
    const kit::Value& dictionary)
{
    std::vector<std::string> values;
    if (dictionary.is_object()) {
        for (const auto& [key, value] : dictionary.items())
            values.push_back(value.is_string() ? value.get<std::string>() : value.dump());
    }
    return initWithList(std::move(values));
}

SelectListViewController_iphone::SelectListViewController_iphone(Private, std::vector<std::string> list)
    : m_list(std::move(list))
{
}

// A missing file, an unreadable one, a root that is not a dictionary and an absent key all end in
// an empty list.
std::vector<std::string> SelectListViewController_iphone::quickSendPhrases(const char* key)
{
    auto path = kit::Bundle::main().pathForResource("QuickSend", "plist");
    auto phrases = path ? kit::Archive::read(*path) : std::nullopt;
    if (!phrases || !phrases->is_object())
        return {};
    auto found = phrases->find(key);
    return found == phrases->end() ? std::vector<std::string> {} : textsOf(*found);
}

void SelectListViewController_iphone::viewDidLoad()
{
    ViewController::viewDidLoad();
    layOutBelowTheBars(); // Its rows take shares of the height the bars leave.
    auto bounds = view()->bounds();
    auto flexible = kit::ui::AutoresizingMask::FlexibleWidth | kit::ui::AutoresizingMask::FlexibleHeight;
    auto background = kit::ui::ImageView::create(kit::ui::Image::imageNamed("quick_send_bg"));
    background->setFrame(bounds);
    background->setAutoresizingMask(flexible);
    // Added before the table so that it lies beneath it; the table and its cells are clear to let
    // it show through.
    view()->addSubview(background);
    m_tableView = kit::ui::TableView::create(bounds);
    m_tableView->setAutoresizingMask(flexible);
    m_tableView->setBackgroundColor(Color::clear());
    m_tableView->setSeparatorStyle(kit::ui::TableViewCellSeparatorStyle::None);
    // With scrolling off, the whole list has to fit in the view. In design units the header takes
    // 30 and a row 70, so eleven rows end at 30 + 11 * 70 = 800 of 832, while a twelfth would end
    // at 870.
    m_tableView->setScrollEnabled(false);
    auto self = sharedSelf<SelectListViewController_iphone>();
    m_tableView->setDataSource(std::static_pointer_cast<kit::ui::TableViewDataSource>(self));
    m_tableView->setDelegate(std::static_pointer_cast<kit::ui::TableViewDelegate>(self));
    view()->addSubview(m_tableView);
}

double SelectListViewController_iphone::rowHeight()
{
    // A view 416 high, half the design, gives rows of 416 * 70 / 832 = 35.
    return view()->bounds().height() * 70 / kDesignHeight;
}

int SelectListViewController_iphone::numberOfRowsInSection(kit::ui::TableView&, int)
{
    return int(m_list.size());
}

double SelectListViewController_iphone::heightForRowAtIndexPath(kit::ui::TableView&, kit::ui::IndexPath)
{
    return rowHeight();
}

// An empty band above the first row, 15 high in a view of 416. It is scaled like the rows, so the
// proportions hold on other screens.
double SelectListViewController_iphone::heightForHeaderInSection(kit::ui::TableView&, int)
{
    return view()->bounds().height() * 30 / kDesignHeight;
}

std::shared_ptr<kit::ui::View> SelectListViewController_iphone::viewForHeaderInSection(kit::ui::TableView&, int)
{
    auto header = kit::ui::View::create();
    header->setBackgroundColor(Color::clear());
    return header;
}

std::shared_ptr<kit::ui::TableViewCell> SelectListViewController_iphone::makeCell(kit::ui::TableView&)
{
    auto cell = kit::ui::TableViewCell::create(kit::ui::TableViewCellStyle::Default, kSelectListCellId);
    cell->setSelectionStyle(kit::ui::TableViewCellSelectionStyle::Gray);
    cell->setBackgroundColor(Color::clear());
    double w = view()->bounds().width();
    // Sets the labels against the bottom of the row: a row of 42.9 gives 42 - 30 = 12. A row lower
    // than the label would give a negative top, which is held at 0.
    double top = std::max(0.0, std::floor(rowHeight()) - kLabelHeight);
    // Horizontal places scale with the width: at 320 the number spans 13 to 33, aligned right so
    // that the dots line up, and the text spans 40 to 305.
    auto number = kit::ui::Label::create({ w * 26 / kDesignWidth, top, w * 40 / kDesignWidth, kLabelHeight });
    number->setFont(Font::fontWithName("Arial", fontSize()));
    number->setTextAlignment(kit::ui::TextAlignment::Right);
    number->setBackgroundColor(Color::clear());
    number->setTag(kNumberTag);
    auto text = kit::ui::Label::create({ w * 80 / kDesignWidth, top, w * 530 / kDesignWidth, kLabelHeight });
    text->setFont(Font::systemFont(fontSize()));
    text->setBackgroundColor(Color::clear());
    text->setTag(kTextTag);
    cell->contentView()->addSubview(number);
    cell->contentView()->addSubview(text);
    return cell;
}

std::shared_ptr<kit::ui::TableViewCell>
SelectListViewController_iphone::cellForRowAtIndexPath(kit::ui::TableView& tableView, kit::ui::IndexPath indexPath)
{
    auto cell = tableView.dequeueReusableCellWithIdentifier(kSelectListCellId);
    if (!cell)
        cell = makeCell(tableView);
    // Only the two texts change on reuse; frames and fonts stay as makeCell set them. Rows count
    // from 0 and the shown numbers from 1.
    if (auto number = std::dynamic_pointer_cast<kit::ui::Label>(cell->contentView()->viewWithTag(kNumberTag)))
        number->setText(kit::format("%d.", indexPath.row + 1));
    // at() throws when out of range, so numberOfRowsInSection has to go on reporting exactly the
    // size of m_list.
    if (auto text = std::dynamic_pointer_cast<kit::ui::Label>(cell->contentView()->viewWithTag(kTextTag)))
        text->setText(m_list.at(size_t(indexPath.row)));
    return cell;
}

void SelectListViewController_iphone::didSelectRowAtIndexPath(kit::ui::TableView& tableView,
    kit::ui::IndexPath indexPath)
{
    // The highlight is cleared before the delegate hears of the choice, as the delegate may leave
    // this screen. The screen does not close itself, and if the delegate is gone the tap has no
    // further effect.
    tableView.deselectRowAtIndexPath(indexPath, true);
    if (auto delegate = m_delegate.lock())
        delegate->onDidSelecte(m_list.at(size_t(indexPath.row)));
}

} // namespace zelmora
