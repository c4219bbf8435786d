/*
 * Holds three search forms as segments under one shared search button and sends each form's result
 * on its own way. The shown form's type decides both whether the button is enabled and where
 * doSearch() leads: to a profile, to a keyword result list, or to the delegate with the stored
 * conditions. The forms know the container through weak pointers and report their text to it.
 * Result screens are made by name through the registry and given their search before they are
 * pushed.
 */
#include "Search/SearchsConfigViewController.h"

#include "Handoff/MemberScreens.h"
#include "Handoff/ScreenRegistry.h"
#include "Handoff/SearchResultScreen.h"
#include "Modal/UserInfo.h"
#include "Search/SearchByConditionViewController.h"
#include "Search/SearchByNicknameViewController.h"
#include "Search/SearchByUidViewController.h"
#include "Search/SearchConfigDelegate.h"

#include "kit/foundation/Localized.h"
#include "kit/foundation/Log.h"
#include "kit/foundation/Value.h"
#include "kit/ui/BarButtonItem.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/NavigationItem.h"

namespace zelmora {

using kit::ui::BarButtonItemStyle;

std::shared_ptr<SearchsConfigViewController> SearchsConfigViewController::create()
{
    return std::make_shared<SearchsConfigViewController>();
}

SearchsConfigViewController::SearchsConfigViewController()
{
    setTitle(kit::localized("search_user_title"));
    setEdgesForExtendedLayout(kit::ui::RectEdge::None);
}

std::vector<std::shared_ptr<kit::ui::ViewController>> SearchsConfigViewController::segmentedViewControllerContent()
{
    // Weak, because the container holds the forms as its segments; strong pointers back would keep
    // them all alive in a cycle.
    auto container = weakSelf<SearchsConfigViewController>();
    auto condition = SearchByConditionViewController::create();
    auto memberNumber = SearchByUidViewController::create();
    auto nickname = SearchByNicknameViewController::create();
    condition->setSearchsConfigViewController(container);
    memberNumber->setSearchsConfigViewController(container);
    nickname->setSearchsConfigViewController(container);
    return { condition, memberNumber, nickname };
}

void SearchsConfigViewController::viewDidLoad()
{
    // Made first: the first form asks for it as soon as it is shown.
    m_searchButtonItem = kit::ui::BarButtonItem::create(kit::localized("tabbar_title_search"), BarButtonItemStyle::Done,
        [weak = weakSelf<SearchsConfigViewController>()](auto&) {
            // The container owns the button and the button owns this handler, so a strong capture
            // would keep the container from ever being released.
            if (auto self = weak.lock())
                self->doSearch();
        });
    navigationItem()->setRightBarButtonItem(m_searchButtonItem);
    CustomSegmentsViewController::viewDidLoad();
}

bool SearchsConfigViewController::shouldAutorotateToInterfaceOrientation(kit::ui::InterfaceOrientation orientation)
{
    return orientation == kit::ui::InterfaceOrientation::Portrait;
}

// Null when no segment is active or the active one is not a search form; both callers check for
// it.
std::shared_ptr<SearchConfigForm> SearchsConfigViewController::shownForm() const
{
    return std::dynamic_pointer_cast<SearchConfigForm>(activeViewController());
}

void SearchsConfigViewController::setSearchBarButtonItemEnabled(const std::optional<std::string>& text)
{
    // A form may report its text before viewDidLoad() has made the button; such a call is ignored.
    if (!m_searchButtonItem)
        return;
    // Disabled first, so each early return below leaves the button off.
    m_searchButtonItem->setEnabled(false);
    m_searchButtonItem->setStyle(BarButtonItemStyle::Plain);
    auto form = shownForm();
    if (!form)
        return;
    int type = form->getSearchType();
    bool typed = text && !text->empty();
    // The condition form passes whatever the text is. For the other two, none and an empty text
    // both keep the button disabled, while "a" enables it.
    bool enabled = type == SearchConfigForm::kConditionType
        || (typed && (type == SearchConfigForm::kMemberNumberType || type == SearchConfigForm::kNicknameType));
    if (!enabled)
        return;
    m_searchButtonItem->setEnabled(true);
    m_searchButtonItem->setStyle(BarButtonItemStyle::Done);
}

std::optional<uint32_t> SearchsConfigViewController::memberIdForNumber(const std::string& text)
{
    long long number = kit::intValueOfText(text);
    if (number <= 0)
        return std::nullopt;
    // Only numbers above the base are shown member numbers: 1000123 gives 123, while 1000000 and
    // 123 are taken as ids unchanged. Zero and negative numbers were turned away above.
    if (number > kMemberNumberBase)
        number -= kMemberNumberBase;
    return uint32_t(number);
}

void SearchsConfigViewController::doSearch()
{
    auto form = shownForm();
    if (!form)
        return;
    int type = form->getSearchType();
    // No result stops the search for every type. For a nickname this is just the check;
    // openNicknameResults() reads the text from the form itself.
    auto result = form->getSearchConditionsResult();
    if (!result)
        return;
    if (type == SearchConfigForm::kMemberNumberType)
        return openProfile(*result);
    if (type == SearchConfigForm::kNicknameType)
        return openNicknameResults();
    // A delegate that has since been destroyed counts as none, and the container then opens the
    // results itself.
    auto delegate = m_delegate.lock();
    if (!delegate)
        return openConditionResults(type);
    // The delegate's handling or the pop may drop the last other reference to this container,
    // which is still used after the call.
    auto keepAlive = shared_from_this();
    delegate->didFinishSearchConfig(*result, type);
    if (auto navigation = navigationController())
        navigation->popViewControllerAnimated(true);
}

// Opened by name, with no list to hand the search to: the container shows the results itself. The
// form has stored the conditions, and the result list reads them from there.
void SearchsConfigViewController::openConditionResults(int searchType)
{
    auto screen = ScreenRegistry::shared().makeScreen(ScreenRequest("SearchResultViewController"));
    // The same object seen through the result interface; `results` sets up the search and `screen`
    // is what gets pushed. A registered screen without that interface opens nothing and is logged.
    auto results = std::dynamic_pointer_cast<SearchResultScreen>(screen);
    auto navigation = navigationController();
    if (!results || !navigation) {
        kit::log::info("search: no result list to open");
        return;
    }
    results->searchWithSearchType(searchType);
    navigation->pushViewController(std::move(screen), true);
}

void SearchsConfigViewController::openProfile(const std::string& memberNumber)
{
    auto uid = memberIdForNumber(memberNumber);
    if (!uid)
        return notifyNoUser();
    // Only the id is filled in, as nothing else is known from a typed number; the profile page
    // must manage with that.
    auto member = std::make_shared<UserInfo>();
    member->uid = *uid;
    auto page = ScreenRegistry::shared().makeScreen(MemberScreens::profile(member, kProfileComeFrom));
    auto navigation = navigationController();
    if (!page || !navigation) {
        kit::log::info("search: no profile page to open");
        return;
    }
    navigation->pushViewController(std::move(page), true);
}

void SearchsConfigViewController::openNicknameResults()
{
    auto form = std::dynamic_pointer_cast<SearchByNicknameViewController>(activeViewController());
    auto screen = ScreenRegistry::shared().makeScreen(ScreenRequest("SearchResultViewController"));
    auto results = std::dynamic_pointer_cast<SearchResultScreen>(screen);
    auto navigation = navigationController();
    // Checked together before the search starts, so no search is set up on a screen that cannot be
    // pushed.
    if (!form || !results || !navigation)
        return;
    auto nickname = form->nickname();
    results->searchKeyWord(nickname);
    screen->setTitle(nickname);
    navigation->pushViewController(std::move(screen), true);
}

void SearchsConfigViewController::notifyNoUser()
{
    // The container is named as delegate, but its clickedButtonAtIndex() is empty, so pressing ok
    // changes nothing and the typed number stays in the form.
    auto alert = kit::ui::AlertView::create("", kit::localized("search_result_null"),
        std::static_pointer_cast<kit::ui::AlertViewDelegate>(sharedSelf<SearchsConfigViewController>()),
        kit::localized("ok"));
    alert->setTag(kNoUserAlertTag);
    alert->show();
}

} // namespace zelmora
