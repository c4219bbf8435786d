/*
 * Shows a dictionary of codes and names as a table that can be filtered. m_allSchools keeps the
 * whole dictionary, while m_keys holds the codes listed at the moment, and a table row is an index
 * into m_keys. Searching rewrites m_keys only, and the table must be reloaded after that to stay
 * in step. The selected key has to be set before the view loads for the list to open at that
 * school.
 */
#include "Search/SchoolSelectViewController.h"

#include "Common/ShareData.h"
#include "Search/PropertyPickerSource.h"

#include "kit/foundation/Localized.h"
#include "kit/foundation/Text.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/TableViewCell.h"

#include <algorithm>

namespace zelmora {

namespace {

constexpr double kSchoolSelectRowFontSize = 15;

} // namespace

std::shared_ptr<SchoolSelectViewController> SchoolSelectViewController::create()
{
    return std::make_shared<SchoolSelectViewController>();
}

SchoolSelectViewController::SchoolSelectViewController()
{
    setTitle(kit::localized("picker") + PropertyPickerSource::propertyName(kSchoolTag));
}

// The order matters: the bar and table come first, then the codes, then the reload, and only then
// the scroll, which needs the row to exist.
void SchoolSelectViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    setEdgesForExtendedLayout(kit::ui::RectEdge::None); // Below the bar, not under it.
    makeSearchBar();
    makeTableView();
    // Read once, so the screen keeps this copy of the schools for as long as it lives.
    m_allSchools = PropertyPickerSource::codeDictionary(ShareData::sharedInstance().userDictionary(), "120");
    resetSearch();
    m_tableView->reloadData();
    auto selected = std::find(m_keys.begin(), m_keys.end(), m_selectedKey);
    // An empty key means that nothing was chosen before; a key the dictionary lacks leaves the
    // list at its top.
    if (!m_selectedKey.empty() && selected != m_keys.end())
        m_tableView->scrollToRowAtIndexPath({ 0, int(selected - m_keys.begin()) }, kit::ui::TableViewScrollPosition::Top,
            true);
}

void SchoolSelectViewController::makeSearchBar()
{
    m_searchBar = kit::ui::SearchBar::create({ 0, 0, view()->bounds().width(), kit::ui::SearchBar::barHeight });
    m_searchBar->setTag(kSearchBarTag);
    m_searchBar->setAutoresizingMask(kit::ui::AutoresizingMask::FlexibleWidth);
    m_searchBar->setShowsCancelButton(false);
    m_searchBar->setTintColor(kit::ui::Color::rgb255(225, 229, 233));
    m_searchBar->setAutocapitalizationType(kit::ui::TextAutocapitalizationType::None);
    m_searchBar->setAutocorrectionType(kit::ui::TextAutocorrectionType::No);
    m_searchBar->setDelegate(weakSelf<SchoolSelectViewController>());
    view()->addSubview(m_searchBar);
}

void SchoolSelectViewController::makeTableView()
{
    auto bounds = view()->bounds();
    double top = kit::ui::SearchBar::barHeight;
    // Starts below the search bar and gives up the bar's height; the flexible height then follows
    // the view when it is resized.
    m_tableView = kit::ui::TableView::create({ 0, top, bounds.width(), bounds.height() - top });
    m_tableView->setAutoresizingMask(kit::ui::AutoresizingMask::FlexibleWidth | kit::ui::AutoresizingMask::FlexibleHeight);
    m_tableView->setDataSource(weakSelf<SchoolSelectViewController>());
    m_tableView->setDelegate(weakSelf<SchoolSelectViewController>());
    view()->addSubview(m_tableView);
}

// Does not reload the table; callers do so once m_keys has its final content.
void SchoolSelectViewController::resetSearch()
{
    m_keys.clear();
    for (const auto& entry : m_allSchools)
        m_keys.push_back(entry.first);
}

// Starts from the full list each time, so deleting a letter brings schools back. Only ASCII
// letters lose their case: "HIGH" finds "Riverside High", while other letters must match exactly.
// An empty term is found in every name and so keeps all schools.
void SchoolSelectViewController::handleSearchForTerm(const std::string& searchTerm)
{
    resetSearch();
    auto term = kit::text::toLowerAscii(searchTerm);
    std::erase_if(m_keys, [&](const std::string& code) {
        return kit::text::toLowerAscii(schoolName(code)).find(term) == std::string::npos;
    });
    m_tableView->reloadData();
}

std::string SchoolSelectViewController::schoolName(const std::string& code) const
{
    auto found = m_allSchools.find(code);
    return found == m_allSchools.end() ? std::string() : found->second;
}

std::shared_ptr<kit::ui::TableViewCell> SchoolSelectViewController::cellForRowAtIndexPath(
    kit::ui::TableView& tableView, kit::ui::IndexPath indexPath)
{
    static const std::string identifier = "schoolCell";
    auto cell = tableView.dequeueReusableCellWithIdentifier(identifier);
    if (!cell)
        cell = kit::ui::TableViewCell::create(kit::ui::TableViewCellStyle::Default, identifier);
    const std::string& code = m_keys.at(size_t(indexPath.row));
    cell->textLabel()->setFont(kit::ui::Font::systemFont(kSchoolSelectRowFontSize));
    cell->textLabel()->setText(schoolName(code));
    // Set to None explicitly, because a reused cell may still carry the mark of another school.
    cell->setAccessoryType(code == m_selectedKey ? kit::ui::TableViewCellAccessoryType::Checkmark
                                                 : kit::ui::TableViewCellAccessoryType::None);
    return cell;
}

// Puts the keyboard away before the selection goes ahead; returning the path unchanged lets it
// proceed.
std::optional<kit::ui::IndexPath> SchoolSelectViewController::willSelectRowAtIndexPath(kit::ui::TableView&,
    kit::ui::IndexPath indexPath)
{
    m_searchBar->resignFirstResponder();
    return indexPath;
}

void SchoolSelectViewController::didSelectRowAtIndexPath(kit::ui::TableView& tableView, kit::ui::IndexPath indexPath)
{
    auto keepAlive = sharedSelf<SchoolSelectViewController>(); // The delegate may let go of the list.
    tableView.deselectRowAtIndexPath(indexPath, true);
    // A row that is no longer listed reports nothing and leaves the screen open.
    if (size_t(indexPath.row) >= m_keys.size())
        return;
    if (auto delegate = m_delegate.lock())
        delegate->didSelectValue(m_keys[size_t(indexPath.row)], "", kSchoolTag);
    if (auto navigation = navigationController())
        navigation->popViewControllerAnimated(true);
}

void SchoolSelectViewController::textDidChange(kit::ui::SearchBar&, const std::string& searchText)
{
    // Blank text counts as no search. The trimming serves this test alone: the term is passed on
    // with its spaces.
    if (!kit::text::trim(searchText).empty())
        return handleSearchForTerm(searchText);
    resetSearch();
    m_tableView->reloadData();
}

void SchoolSelectViewController::searchBarSearchButtonClicked(kit::ui::SearchBar& searchBar)
{
    handleSearchForTerm(searchBar.text());
    searchBar.resignFirstResponder();
}

// Restores the list itself and does not count on textDidChange being called for the cleared text.
void SchoolSelectViewController::searchBarCancelButtonClicked(kit::ui::SearchBar& searchBar)
{
    searchBar.setText("");
    resetSearch();
    m_tableView->reloadData();
    searchBar.resignFirstResponder();
}

} // namespace zelmora
