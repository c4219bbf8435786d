/*
 * Lets the user pick one row in each of two table sections and reports the pair of row numbers to
 * a handler. The picks live in m_chosen, indexed by section; a tap changes them and reloads the
 * table, which redraws the tick marks from the same array. Nothing is reported until filter() runs
 * from the bar button, so leaving by another way drops the choice. The handler has to be set
 * before that tap to hear of it.
 */
#include "Fate/StarFaceFilterViewContoller.h"

#include "kit/foundation/Format.h"
#include "kit/foundation/Localized.h"
#include "kit/media/Image.h"
#include "kit/ui/BarButtonItem.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/NavigationItem.h"
#include "kit/ui/TableViewCell.h"

namespace zelmora {

using namespace kit::ui;

namespace {

constexpr const char* kCellIdentifier = "starFaceFilterCell";

std::shared_ptr<ImageView> accessory(bool chosen)
{
    auto view = ImageView::create({ 0, 0, 22, 22 });
    view->setImage(Image::imageNamed(chosen ? "filter_select" : "filter_deSelect"));
    return view;
}

} // namespace

std::shared_ptr<StarFaceFilterViewContoller> StarFaceFilterViewContoller::create()
{
    return std::make_shared<StarFaceFilterViewContoller>();
}

StarFaceFilterViewContoller::StarFaceFilterViewContoller() = default;

std::vector<std::string> StarFaceFilterViewContoller::rowTexts(int section)
{
    // The row order is part of the contract, since the row number itself is handed to the handler:
    // "80%" is sent as 2. Inserting or moving a text changes the meaning of the numbers sent.
    if (section == kSimilaritySection)
        return { kit::localized("unlimited_desc"), "50%", "80%" };
    std::vector<std::string> texts { kit::localized("unlimited_desc") };
    // With the unlimited row in front, 70 becomes row 1 and 90 row 4.
    for (int age : { 70, 80, 85, 90 })
        texts.push_back(kit::format(kit::localized("square_starface_ageRang").c_str(), age));
    return texts;
}

void StarFaceFilterViewContoller::viewDidLoad()
{
    ViewController::viewDidLoad();
    m_tableView = TableView::create(view()->bounds(), TableViewStyle::Plain);
    m_tableView->setAutoresizingMask(AutoresizingMask::FlexibleWidth | AutoresizingMask::FlexibleHeight);
    m_tableView->setDataSource(weakSelf<StarFaceFilterViewContoller>());
    m_tableView->setDelegate(weakSelf<StarFaceFilterViewContoller>());
    view()->addSubview(m_tableView);
    // The block holds the controller weakly, so the button does not keep the screen alive.
    navigationItem()->setRightBarButtonItem(BarButtonItem::create(kit::localized("square_starface_sure"),
        BarButtonItemStyle::Plain, [weak = weakSelf<StarFaceFilterViewContoller>()](BarButtonItem&) {
            if (auto self = weak.lock())
                self->filter();
        }));
}

void StarFaceFilterViewContoller::filter()
{
    // Popping may release the navigation stack's reference to this controller; this one keeps it
    // alive until the method ends.
    auto keepAlive = sharedSelf<StarFaceFilterViewContoller>();
    if (m_filterStarHandler)
        m_filterStarHandler(m_chosen[kSimilaritySection], m_chosen[kAgeSection]);
    if (auto navigation = navigationController())
        navigation->popViewControllerAnimated(true);
}

int StarFaceFilterViewContoller::numberOfRowsInSection(TableView&, int section)
{
    // Counting the texts themselves keeps the row count in step with what cellForRowAtIndexPath
    // shows.
    return int(rowTexts(section).size());
}

std::shared_ptr<TableViewCell> StarFaceFilterViewContoller::cellForRowAtIndexPath(TableView& tableView,
    IndexPath indexPath)
{
    auto cell = tableView.dequeueReusableCellWithIdentifier(kCellIdentifier);
    if (!cell)
        cell = TableViewCell::create(TableViewCellStyle::Default, kCellIdentifier);
    const auto texts = rowTexts(indexPath.section);
    // A reused cell still carries another row's content, so font, text and tick are set anew on
    // both paths.
    cell->textLabel()->setFont(Font::systemFont(13));
    cell->textLabel()->setText(size_t(indexPath.row) < texts.size() ? texts[size_t(indexPath.row)] : std::string());
    cell->setAccessoryView(accessory(m_chosen[size_t(indexPath.section)] == indexPath.row));
    return cell;
}

std::shared_ptr<View> StarFaceFilterViewContoller::viewForHeaderInSection(TableView& tableView, int section)
{
    auto header = View::create({ 0, 0, tableView.bounds().width(), 29 });
    header->setBackgroundColor(Color::colorWithPatternImage(Image::imageNamed("detail_header_l")));
    auto label = Label::create({ 10, 0, tableView.bounds().width() - 20, 29 });
    label->setFont(Font::boldSystemFont(16));
    label->setTextColor(Color::rgb255(178, 24, 60));
    label->setBackgroundColor(Color::clear());
    label->setText(kit::localized(section == kSimilaritySection ? "square_simliar" : "age"));
    header->addSubview(label);
    return header;
}

void StarFaceFilterViewContoller::didSelectRowAtIndexPath(TableView& tableView, IndexPath indexPath)
{
    // m_chosen has two entries, so a section outside 0 and 1 must be turned away before it is used
    // as an index.
    if (indexPath.section < 0 || indexPath.section > 1)
        return;
    auto& chosen = m_chosen[size_t(indexPath.section)];
    // Tapping the chosen row again leaves the section unlimited.
    chosen = chosen == indexPath.row ? 0 : indexPath.row;
    // Both the old and the new row need their tick redrawn, and the reload covers the two at once.
    tableView.reloadData();
}

} // namespace zelmora
