/*
 * Shows hot keywords as a grid of image buttons, several to a table row, and acts as its own data
 * source and delegate. A keyword's index in m_searchInfos ties everything together: it gives the
 * row and column, serves as the download tag and is worked out again from a tapped button. Images
 * are loaded when a row is first filled and kept on the keyword, so later fills reuse them.
 * Replacing the list or destroying the view cancels the downloads.
 */
#include "Search/SearchHeadView.h"

#include "Custom/CategoryButton.h"
#include "Search/SearchLableObject.h"

#include "kit/media/Image.h"
#include "kit/ui/Label.h"
#include "kit/ui/Screen.h"
#include "kit/ui/TableViewCell.h"

namespace zelmora {

using namespace kit::ui;

namespace {

constexpr const char* kRowCellId = "searchHeadCell";
// These measures are for a screen 320 points wide; m_scale stretches them to the real width.
constexpr double kButtonLeft = 13;
constexpr double kButtonStep = 73;
constexpr double kSearchHeadButtonTop = 9;
constexpr double kSearchHeadButtonHeight = 50;
constexpr double kSearchHeadNameTop = 38;
constexpr double kSearchHeadNameHeight = 13;

} // namespace

// The view registers itself only after make_shared, because no shared pointer to it exists while
// the constructor runs.
std::shared_ptr<SearchHeadView> SearchHeadView::create(Rect frame)
{
    auto head = std::make_shared<SearchHeadView>(Private {}, frame);
    head->setDataSource(std::static_pointer_cast<TableViewDataSource>(head));
    head->setDelegate(std::static_pointer_cast<TableViewDelegate>(head));
    return head;
}

SearchHeadView::SearchHeadView(Private, Rect frame)
    : TableView(frame, TableViewStyle::Plain)
    , m_scale(float(Screen::mainScreen().bounds().width() / 320))
{
    setSeparatorStyle(TableViewCellSeparatorStyle::None);
    setBackgroundColor(Color::colorWithPatternImage(Image::imageNamed("searchHeadbg")));
    setScrollEnabled(false);
}

SearchHeadView::~SearchHeadView()
{
    cancelImageLoads();
}

// Tags are list positions, so a download for the old list would put its image on whichever keyword
// now has that index; hence the cancel. The height is reported last, when the new list is in
// place, and is 0 for an empty list.
void SearchHeadView::setSearchInfos(std::vector<std::shared_ptr<SearchLableObject>> searchInfos)
{
    m_searchInfos = std::move(searchInfos);
    float contentHeight = float(rowCount() * kRowHeight * m_scale);
    cancelImageLoads();
    if (onContentHeightChanged)
        onContentHeightChanged(contentHeight);
}

// The map is moved out before the loop, so a failure report arriving during a cancel erases from
// the emptied member and not from the map being walked.
void SearchHeadView::cancelImageLoads()
{
    auto loads = std::move(m_searchImageLoader);
    m_searchImageLoader.clear();
    for (auto& [index, loader] : loads)
        loader->cancelDownload();
}

// Rounds up, so a partly filled last row counts: with four columns, 5 keywords would take 2 rows.
// An empty list gives 0.
int SearchHeadView::rowCount() const
{
    return int((m_searchInfos.size() + kColumns - 1) / kColumns);
}

int SearchHeadView::numberOfRowsInSection(TableView&, int)
{
    return rowCount();
}

double SearchHeadView::heightForRowAtIndexPath(TableView&, IndexPath)
{
    return kRowHeight * m_scale;
}

std::shared_ptr<TableViewCell> SearchHeadView::makeRowCell()
{
    auto cell = TableViewCell::create(TableViewCellStyle::Default, kRowCellId);
    cell->setSelectionStyle(TableViewCellSelectionStyle::None);
    cell->setBackgroundColor(Color::clear());
    double s = m_scale;
    for (int column = 0; column < kColumns; ++column) {
        auto button = CategoryButton::create({ (kButtonLeft + column * kButtonStep) * s, kSearchHeadButtonTop * s,
            kButtonStep * s, kSearchHeadButtonHeight * s });
        // The tag encodes the column; filling, tapping and image delivery all find or place a
        // button through it.
        button->setTag(kFirstButtonTag + column);
        button->setTitleColor(Color::redColor());
        // Leaves a square for the image above the name: 73 - 22 - 21 = 30 wide and 50 - 20 = 30
        // high, before scaling.
        button->setImageEdgeInsets({ 0, 22 * s, 20 * s, 21 * s });
        button->nameLable()->setFrame({ 0, kSearchHeadNameTop * s, kButtonStep * s, kSearchHeadNameHeight * s });
        button->setExclusiveTouch(true);
        // Held weakly, since the view owns the cells and their buttons, and a strong capture would
        // keep it alive in a cycle.
        button->addTarget(ControlEvent::TouchUpInside, [weak = weakSelf<SearchHeadView>()](Control& sender) {
            if (auto self = weak.lock())
                self->cellBtnDown(static_cast<CategoryButton&>(sender));
        });
        cell->contentView()->addSubview(button);
    }
    return cell;
}

std::shared_ptr<TableViewCell> SearchHeadView::cellForRowAtIndexPath(TableView& tableView, IndexPath indexPath)
{
    auto cell = tableView.dequeueReusableCellWithIdentifier(kRowCellId);
    if (!cell)
        cell = makeRowCell();
    size_t first = size_t(indexPath.row) * kColumns;
    for (int column = 0; column < kColumns; ++column) {
        auto button = std::dynamic_pointer_cast<CategoryButton>(cell->contentView()->viewWithTag(kFirstButtonTag + column));
        if (!button)
            continue;
        size_t index = first + size_t(column);
        // Set both ways: the spare buttons of a short last row disappear, and they return when the
        // cell is reused for a full row.
        button->setHidden(index >= m_searchInfos.size());
        if (index < m_searchInfos.size())
            fillButton(*button, index, indexPath);
    }
    return cell;
}

// Setting the image even when it is null removes the picture a reused button had from another
// keyword while the right one loads.
void SearchHeadView::fillButton(CategoryButton& button, size_t keywordIndex, IndexPath indexPath)
{
    const auto& keyword = *m_searchInfos[keywordIndex];
    button.nameLable()->setText(keyword.hotWordText);
    button.setImage(keyword.searchImage);
    if (!keyword.searchImage)
        loadImageWithImageUrl(keyword.imageUrl, uint32_t(keywordIndex));
    button.indexPath = indexPath;
}

// Reverses the layout: in row 2, the button of column 1 stands for index 2 * kColumns + 1. The
// range check covers a button filled from a longer, earlier list.
void SearchHeadView::cellBtnDown(CategoryButton& button)
{
    size_t index = size_t(button.indexPath.row) * kColumns + size_t(button.tag() - kFirstButtonTag);
    if (index < m_searchInfos.size())
        m_searchInfos[index]->searchObjectSelected();
}

// An entry stays after a successful load and blocks a second download for that index; a failed
// load removes it, so the next fill of the row tries again.
void SearchHeadView::loadImageWithImageUrl(const std::string& imageUrl, uint32_t tag)
{
    if (m_searchImageLoader.contains(tag))
        return;
    auto loader = ImageDownloader::create();
    loader->setTag(tag);
    loader->setDelegate(std::static_pointer_cast<ImageDownloaderDelegate>(sharedSelf<SearchHeadView>()));
    // Entered before the start, so a failure reported at once finds an entry to erase.
    m_searchImageLoader.emplace(tag, loader);
    loader->startDownload(imageUrl);
}

void SearchHeadView::appImageDidLoadWithTag(const std::shared_ptr<Image>& image, uint32_t tag)
{
    if (tag >= m_searchInfos.size())
        return;
    // Stored on the keyword first, so a row that is off screen gets the image when it is next
    // filled.
    m_searchInfos[tag]->searchImage = image;
    int row = int(tag) / kColumns;
    // The qualifier is needed because the data source method of the same name in this class hides
    // the table's own lookup.
    auto cell = TableView::cellForRowAtIndexPath(IndexPath { 0, row }); // Only a row on screen.
    auto button = cell ? std::dynamic_pointer_cast<Button>(cell->contentView()->viewWithTag(kFirstButtonTag + int(tag) - kColumns * row))
                       : nullptr;
    if (button)
        button->setImage(image);
}

void SearchHeadView::appImageLoadFailedWithTag(const std::string&, uint32_t tag)
{
    m_searchImageLoader.erase(tag);
}

} // namespace zelmora
