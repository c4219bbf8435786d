/*
 * Presents the sections of CountryDataParse as a table and hands the chosen region to the
 * container. The parser fills its key and value arrays in its constructor, pushing to both
 * together, so one section number is valid for both. Rows, headers and the index read those arrays
 * directly, and a selection is turned into a province code before the list dismisses itself.
 */
#include "Search/CharmCountryListViewController.h"

#include "Search/CountryDataParse.h"

#include "kit/foundation/Localized.h"
#include "kit/ui/BarButtonItem.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationItem.h"
#include "kit/ui/TableViewCell.h"

namespace zelmora {

std::shared_ptr<CharmCountryListViewController> CharmCountryListViewController::create()
{
    return std::make_shared<CharmCountryListViewController>(CountryDataParse::create());
}

CharmCountryListViewController::CharmCountryListViewController(std::shared_ptr<CountryDataParse> countryParse)
    : m_countryParse(std::move(countryParse))
{
}

void CharmCountryListViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    setEdgesForExtendedLayout(kit::ui::RectEdge::None); // Below the bar, not under it.
    setTitle(kit::localized("more_charm_country"));
    // The handler holds the controller weakly, because the controller owns the navigation item
    // that keeps the button; a strong capture would keep both alive for good.
    navigationItem()->setLeftBarButtonItem(kit::ui::BarButtonItem::create(kit::localized("cancel"),
        kit::ui::BarButtonItemStyle::Bordered, [weak = weakSelf<CharmCountryListViewController>()](kit::ui::BarButtonItem&) {
            if (auto self = weak.lock())
                self->disMissController();
        }));
    m_tableView = kit::ui::TableView::create(view()->bounds());
    m_tableView->setAutoresizingMask(kit::ui::AutoresizingMask::FlexibleWidth | kit::ui::AutoresizingMask::FlexibleHeight);
    // The weak references need an owning shared_ptr, which create() provides.
    m_tableView->setDataSource(weakSelf<CharmCountryListViewController>());
    m_tableView->setDelegate(weakSelf<CharmCountryListViewController>());
    view()->addSubview(m_tableView);
}

void CharmCountryListViewController::disMissController()
{
    dismissViewControllerAnimated(true);
}

int CharmCountryListViewController::numberOfSectionsInTableView(kit::ui::TableView&)
{
    return int(m_countryParse->keysArray().size());
}

int CharmCountryListViewController::numberOfRowsInSection(kit::ui::TableView&, int section)
{
    const auto& values = m_countryParse->valuesArray();
    // The sign is tested before the cast, as -1 would turn into a huge size_t. An unknown section
    // has no rows.
    return section >= 0 && size_t(section) < values.size() ? int(values[size_t(section)].size()) : 0;
}

// Returns a pointer into the parser's arrays, or null when section or row is out of range. It
// stays valid while the parser lives, because the arrays do not change after construction.
const std::string* CharmCountryListViewController::nameAt(kit::ui::IndexPath indexPath) const
{
    const auto& values = m_countryParse->valuesArray();
    if (indexPath.section < 0 || size_t(indexPath.section) >= values.size())
        return nullptr;
    const auto& names = values[size_t(indexPath.section)];
    return indexPath.row >= 0 && size_t(indexPath.row) < names.size() ? &names[size_t(indexPath.row)] : nullptr;
}

std::shared_ptr<kit::ui::TableViewCell> CharmCountryListViewController::cellForRowAtIndexPath(
    kit::ui::TableView& tableView, kit::ui::IndexPath indexPath)
{
    static const std::string identifier = "countryCell";
    auto cell = tableView.dequeueReusableCellWithIdentifier(identifier);
    if (!cell)
        cell = kit::ui::TableViewCell::create(kit::ui::TableViewCellStyle::Default, identifier);
    const std::string* name = nameAt(indexPath);
    cell->textLabel()->setFont(kit::ui::Font::systemFont(kRowFontSize));
    // The text is set even without a name, so that a reused cell does not keep its former row's
    // text.
    cell->textLabel()->setText(name ? *name : std::string());
    return cell;
}

std::string CharmCountryListViewController::titleForHeaderInSection(kit::ui::TableView&, int section)
{
    const auto& keys = m_countryParse->keysArray();
    if (section < 0 || size_t(section) >= keys.size())
        return {};
    // With the keys "#", "B" and "*", section 0 gets the localized heading while the others show
    // "B" and "*". Without a known current province, section 0 is an ordinary letter.
    if (section == 0 && keys.front() == CountryDataParse::kCurrentKey)
        return kit::localized("more_gprs_country");
    return keys[size_t(section)];
}

std::vector<std::string> CharmCountryListViewController::sectionIndexTitlesForTableView(kit::ui::TableView&)
{
    // One title per section in the same order, so the position in the index is the section number;
    // the current province keeps its plain "#" here.
    return m_countryParse->keysArray();
}

void CharmCountryListViewController::didSelectRowAtIndexPath(kit::ui::TableView&, kit::ui::IndexPath indexPath)
{
    const std::string* name = nameAt(indexPath);
    if (!name)
        return;
    // nameAt() has already proved the section valid. The foreign entry takes its fixed code "99"
    // without a lookup; a province, also the one under "#", is looked up by name.
    bool foreign = m_countryParse->keysArray()[size_t(indexPath.section)] == CountryDataParse::kForeignKey;
    auto code = foreign ? std::optional<std::string>(CountryDataParse::kForeignCode)
                        : m_countryParse->getUserinfoIndexFor(*name);
    auto keepAlive = sharedSelf<CharmCountryListViewController>(); // The container may let go of the list.
    if (auto container = m_container.lock(); container && code)
        container->setCountryWithKey(*code, *name);
    // Reached even when the container is gone or no code was found; only an invalid row leaves the
    // list open.
    dismissViewControllerAnimated(true);
}

} // namespace zelmora
