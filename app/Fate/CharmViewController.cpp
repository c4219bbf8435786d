/*
 * Lays out the ranking frame and turns choices of period, province and sex into a changed list
 * query and a reload. viewDidLoad creates the segments, the list and the title, and the handlers
 * work on those objects, so they need the view loaded first. The query lives in the list
 * controller; the frame itself remembers just the last segment.
 */
#include "Fate/CharmViewController.h"

#include "Common/ShareData.h"
#include "Custom/MySegmentedControl.h"
#include "Fate/CharmContentViewController.h"
#include "Fate/FateBars.h"
#include "Handoff/ScreenRegistry.h"
#include "Modal/UserInfo.h"

#include "kit/foundation/Format.h"
#include "kit/foundation/Localized.h"
#include "kit/foundation/Log.h"
#include "kit/foundation/Notice.h"
#include "kit/foundation/UserDefaults.h"
#include "kit/foundation/Value.h"
#include "kit/ui/BarButtonItem.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/NavigationItem.h"

#include <cmath>

namespace zelmora {

using namespace kit::ui;

namespace {

constexpr const char* kLocationProperty = "100";
constexpr int kSexMen = 0;
constexpr int kSexWomen = 1;

std::string regionName(const std::string& code)
{
    return ShareData::sharedInstance().getUserinfoDesFor(kit::Value(code), kLocationProperty);
}

std::string titleFor(const std::string& regionName)
{
    return kit::format(kit::localized("sex_charmrank").c_str(), regionName);
}

} // namespace

std::shared_ptr<CharmViewController> CharmViewController::create()
{
    return std::make_shared<CharmViewController>();
}

CharmViewController::CharmViewController()
    : m_segmentTitles { "more_gift_today", "more_gift_week", "more_gift_all" }
{
}

// An index outside 0 to 2 falls back to today's value: 1 gives 2, but -1 or 5 gives 3.
int CharmViewController::timeTypeOfSegment(int index)
{
    static constexpr std::array<int, 3> kTimeTypes { 3, 2, 1 };
    return index >= 0 && index < 3 ? kTimeTypes[size_t(index)] : kTimeTypes[0];
}

std::string CharmViewController::initialCountryKey(const UserInfo* member)
{
    // The first two characters of the stored place make the key, so "110105" gives "11". A missing
    // or shorter text falls through to the member's location, and a null member gives an empty
    // key.
    auto located = kit::UserDefaults::standard().stringForKey("SubLocation");
    if (located && located->size() >= 2)
        return located->substr(0, 2);
    return member ? member->location : std::string();
}

void CharmViewController::viewDidLoad()
{
    ATViewController::viewDidLoad();
    if (FateBars::isVersion7OrLater())
        setEdgesForExtendedLayout(RectEdge::None);
    view()->setBackgroundColor(Color::whiteColor());
    layoutSegments();
    const std::string countryKey = initialCountryKey(ShareData::sharedInstance().curUserInfo().get());
    layoutList(countryKey);
    m_segmentedControl->setSelectedSegmentIndex(0);
    layoutTitle(regionName(countryKey));
    // This screen's own navigation item holds the button, so a strong capture would form a cycle
    // that keeps the screen alive.
    navigationItem()->setRightBarButtonItem(BarButtonItem::create(kit::localized("more_sex_select"),
        BarButtonItemStyle::Plain, [weak = weakSelf<CharmViewController>()](BarButtonItem&) {
            if (auto self = weak.lock())
                self->sexSelectSheet();
        }));
}

void CharmViewController::layoutSegments()
{
    // At a width of 320, 308 / 3 rounds down to 102, which makes the control 3 * 102 + 2 = 308
    // points wide.
    const double width = view()->bounds().width();
    // Cut down so that the three segments are equally wide in whole points.
    const double segmentsWidth = 3 * std::floor((width - 12) / 3) + 2;
    std::vector<std::string> titles;
    for (const auto& key : m_segmentTitles)
        titles.push_back(kit::localized(key));
    m_segmentedControl = MySegmentedControl::create({ 5, 90, std::min(width - 10, segmentsWidth), 30 }, titles, 0);
    m_segmentedControl->setDelegate(weakSelf<CharmViewController>());
    view()->addSubview(m_segmentedControl);
}

// Reads m_sortType and m_charmUserInfo once, so their setters must be called before the view
// loads. The list receives its whole query before its view is asked for here, so loading it cannot
// start from the defaults.
void CharmViewController::layoutList(const std::string& countryKey)
{
    m_contenViewController = CharmContentViewController::create();
    m_contenViewController->setScanUserInfo(m_charmUserInfo);
    m_contenViewController->setSexType(m_sortType);
    m_contenViewController->setTimeType(timeTypeOfSegment(0));
    m_contenViewController->setCountryKey(countryKey);
    m_contenViewController->setParentHomeViewCtr(weakSelf<CharmViewController>());
    m_contenViewController->view()->setFrame(
        { 0, kListTop, view()->bounds().width(), view()->bounds().height() - kListTop });
    view()->addSubview(m_contenViewController->view());
}

void CharmViewController::layoutTitle(const std::string& countryName)
{
    m_titleView = SAPullNavHeaderView::initWithFrame({ 0, 0, 130, 44 }, weakSelf<CharmViewController>());
    m_titleView->saPullNavHeaderDidEndPulling(titleFor(countryName), 0);
    navigationItem()->setTitleView(m_titleView);
}

void CharmViewController::reloadList()
{
    m_contenViewController->reloadTableView();
}

void CharmViewController::mySegmentedValueChanged(int index)
{
    m_contenViewController->setTimeType(timeTypeOfSegment(index));
    // m_lastTimeType holds the segment index, not the 3, 2, 1 value. It starts at 0 like the
    // selected segment, so choosing today first causes no reload.
    if (index == m_lastTimeType)
        return;
    m_lastTimeType = index;
    reloadList();
}

void CharmViewController::saPullNavHeaderDidPullToState(int, unsigned)
{
    m_titleView->setPullState(SAPullNavHeaderView::kStateClosed);
    auto picker = ScreenRegistry::shared().makeScreen(ScreenRequest("CharmCountryListViewController"));
    // A null picker also casts to null, so one check covers a screen that was not made and one of
    // another type.
    auto countries = std::dynamic_pointer_cast<CountryList>(picker);
    if (!countries)
        return kit::log::notice("charm ranking: the province list is not part of this build");
    countries->setContainer(weakSelf<CharmViewController>());
    auto navigation = NavigationController::create(picker);
    FateBars::tint(*navigation->navigationBar());
    presentViewController(navigation, true);
}

void CharmViewController::setCountryWithKey(const std::string& key, const std::string& value)
{
    // The name goes to the title and the key to the query; choosing the same province again still
    // reloads.
    m_titleView->saPullNavHeaderDidEndPulling(titleFor(value), 0);
    m_contenViewController->setCountryKey(key);
    reloadList();
}

void CharmViewController::sexSelectSheet()
{
    auto sheet = ActionSheet::create("",
        std::static_pointer_cast<ActionSheetDelegate>(sharedSelf<CharmViewController>()), kit::localized("cancel"), "",
        { kit::localized("sex_male"), kit::localized("sex_female") });
    sheet->showInView(view());
}

void CharmViewController::clickedButtonAtIndex(ActionSheet&, int buttonIndex)
{
    // The indexes follow the title order in sexSelectSheet and double as the list's sex type, so
    // all three must change together. Other indexes leave the list as it is.
    if (buttonIndex != kSexMen && buttonIndex != kSexWomen)
        return;
    m_contenViewController->setSexType(buttonIndex);
    reloadList();
}

} // namespace zelmora
