/*
 * Switches between a hot-keyword panel and a list of suggestions according to the text in the
 * search bar, and passes the user's choice to a weakly held delegate. The bar belongs to the
 * caller and is remembered from its first editing or text event; until then the text counts as
 * empty. Each text change queues a request with its own receiver, which brings the reply back
 * together with the text it was asked for. Accepted replies fill m_dataSource, from which the
 * table draws its rows. Both views are built in viewDidLoad, so the typing handlers load the view
 * before they touch them.
 */
#include "Search/SearchMaskViewController.h"

#include "Connect/HttpAsyncActionQueue.h"
#include "Connect/THttpAsyncAction.h"
#include "Extends/NSDictionary+Additions.h"
#include "Extends/ShownText.h"
#include "Handoff/SearchKeywordDelegate.h"
#include "Search/SearchNameView.h"
#include "Search/SearchRequests.h"

#include "kit/foundation/Text.h"
#include "kit/graphics/GeometryValue.h"
#include "kit/media/Image.h"
#include "kit/ui/Button.h"
#include "kit/ui/Device.h"
#include "kit/ui/Keyboard.h"
#include "kit/ui/Label.h"
#include "kit/ui/SearchBar.h"
#include "kit/ui/TableView.h"
#include "kit/ui/TableViewCell.h"

#include <cmath>

namespace zelmora {

using kit::ui::IndexPath;
using kit::ui::TableView;
using kit::ui::TableViewCell;

namespace {

constexpr const char* kSuggestionCellId = "searchCellIndentifier";
constexpr double kSuggestionFontSize = 14;
constexpr double kListAlpha = 0.9;

// The hot keywords that stand for a search type, by keyword id.
int searchTypeForKeywordId(int rid)
{
    // No match gives -1 rather than 0, and the caller accepts any value from 0 up.
    switch (rid) {
    case 29:
        return SearchType::Combined;
    case 31:
        return SearchType::Nearby;
    case 30:
        return SearchType::Main;
    default:
        return -1;
    }
}

} // namespace

// Receives one suggestion request's reply with the text it was asked for. Only the newest request's
// receiver is kept, so replies of earlier requests find nobody.
class SearchMaskViewController::SuggestionReply : public THttpAsyncActionDelegate {
public:
    SuggestionReply(std::weak_ptr<SearchMaskViewController> overlay, std::string typed)
        : m_overlay(std::move(overlay))
        , m_typed(std::move(typed))
    {
    }

    // The action leaves the queue before the reply is looked at, so a reply dropped as outdated is
    // cleared away as well.
    void tHttpAsyncActionSucess(uint32_t catalog, const kit::Value& value) override
    {
        if (auto overlay = m_overlay.lock()) {
            overlay->actionQueue()->removeFinishedAction(catalog);
            overlay->suggestionsArrived(m_typed, value);
        }
    }

    void tHttpAsyncActionFailed(uint32_t catalog, const std::string& err) override
    {
        if (auto overlay = m_overlay.lock()) {
            overlay->actionQueue()->removeFinishedAction(catalog);
            overlay->suggestionsFailed(m_typed, err);
        }
    }

private:
    // Weak because the overlay owns its newest receiver through m_suggestionReply; a strong
    // pointer back would keep both alive for good.
    std::weak_ptr<SearchMaskViewController> m_overlay;
    std::string m_typed;
};

std::shared_ptr<SearchMaskViewController> SearchMaskViewController::initWithHotKeyWords(const kit::Value& hotKeyWords)
{
    auto overlay = std::make_shared<SearchMaskViewController>();
    // The view is not loaded yet, so this only stores the keywords; loadSearchView hands them to
    // the panel later.
    overlay->setHotKeyWords(hotKeyWords);
    return overlay;
}

SearchMaskViewController::~SearchMaskViewController()
{
    if (actionQueue())
        actionQueue()->stopAllActions();
}

void SearchMaskViewController::viewDidLoad()
{
    ATViewController::viewDidLoad();
    auto& center = kit::NotificationCenter::defaultCenter();
    // The handlers hold the overlay weakly, so being registered does not keep it alive.
    m_keyboardShown = center.addObserver(kit::ui::KeyboardWillShowNotification,
        [weak = weakSelf<SearchMaskViewController>()](const kit::Notification& note) {
            if (auto self = weak.lock())
                self->keyboardWasShown(note);
        });
    m_keyboardHidden = center.addObserver(kit::ui::KeyboardWillHideNotification,
        [weak = weakSelf<SearchMaskViewController>()](const kit::Notification& note) {
            if (auto self = weak.lock())
                self->keyboardWasHidden(note);
        });
    loadSearchView();
}

double SearchMaskViewController::topInSet() const
{
    // The version is rounded down before the comparison: 993.5 counts as 993 and gives no inset,
    // while 994 gives 60.
    return std::floor(kit::ui::foundationVersionNumber()) > 993 ? kTopInSet7 : 0;
}

void SearchMaskViewController::loadSearchView()
{
    auto bounds = view()->bounds();
    double top = topInSet();
    // One point high is only a start: the keyboard handlers below give the list its real height.
    m_searchTableView = TableView::create({ 0, top, bounds.width(), 1 });
    m_searchTableView->setSeparatorStyle(kit::ui::TableViewCellSeparatorStyle::SingleLine);
    m_searchTableView->setSeparatorColor(kit::ui::Color::white(0.5, 0.5));
    auto background = kit::ui::View::create(m_searchTableView->bounds());
    background->setBackgroundColor(kit::ui::Color::whiteColor());
    m_searchTableView->setBackgroundView(background);
    m_searchTableView->setAlpha(kListAlpha);
    m_searchTableView->setDataSource(
        std::static_pointer_cast<kit::ui::TableViewDataSource>(sharedSelf<SearchMaskViewController>()));
    m_searchTableView->setDelegate(
        std::static_pointer_cast<kit::ui::TableViewDelegate>(sharedSelf<SearchMaskViewController>()));
    view()->addSubview(m_searchTableView);

    // Added after the list and at the same top, so the panel lies over it until showSuggestions
    // hides it.
    m_searchNameView = SearchNameView::create({ 0, top, bounds.width(), bounds.height() });
    m_searchNameView->setDelegate(
        std::static_pointer_cast<SearchNameViewDelegate>(sharedSelf<SearchMaskViewController>()));
    m_searchNameView->ShowSearchItem(m_hotKeyWords);
    view()->addSubview(m_searchNameView);
}

void SearchMaskViewController::keyboardWasShown(const kit::Notification& note)
{
    // Without a frame in the notification the keyboard counts as 0 high, and the list reaches past
    // the view's bottom by the overlap alone.
    const auto* end = kit::findValue(note.userInfo, kit::ui::KeyboardFrameEndUserInfoKey);
    double keyboard = end ? kit::ui::rectValue(*end).height() : 0;
    auto bounds = view()->bounds();
    double top = topInSet();
    // The list begins at the inset, so both the inset and the keyboard come off its height. In a
    // view 480 high with an inset of 60 and a keyboard of 216, that is 480 - 60 - 216 + 50 = 254.
    m_searchTableView->setFrame({ 0, top, bounds.width(), bounds.height() - top - keyboard + kKeyboardOverlap });
}

void SearchMaskViewController::keyboardWasHidden(const kit::Notification&)
{
    auto bounds = view()->bounds();
    double top = topInSet();
    m_searchTableView->setFrame({ 0, top, bounds.width(), bounds.height() - top });
}

void SearchMaskViewController::setHotKeyWords(const kit::Value& hotKeyWords)
{
    // Anything but an array becomes an empty one, so the panel is always given an array.
    m_hotKeyWords = hotKeyWords.is_array() ? hotKeyWords : kit::Value::array();
    // The panel is refilled only while the field is empty or no bar is known yet, so new keywords
    // do not disturb the suggestions for a typed text.
    if (trimmedText().empty() && m_searchNameView)
        m_searchNameView->ShowSearchItem(m_hotKeyWords);
}

// Typing

std::string SearchMaskViewController::trimmedText() const
{
    // Trimming makes a field holding only spaces count as empty, which brings up the panel and
    // asks for no suggestions.
    return m_searchBar ? kit::text::trim(m_searchBar->text()) : std::string();
}

void SearchMaskViewController::showPanel()
{
    m_searchNameView->showSearchItem();
    m_searchTableView->setHidden(true);
}

void SearchMaskViewController::showSuggestions()
{
    m_searchNameView->hiddenSearchItem(true);
    m_searchTableView->setHidden(false);
}

void SearchMaskViewController::searchBarShouldBeginEditing(kit::ui::SearchBar& searchBar)
{
    (void)view(); // The panel and the list exist from here on.
    // The bar is kept because the reply, selection and cancel code need it outside its own
    // callbacks.
    m_searchBar = searchBar.sharedSelf<kit::ui::SearchBar>();
    if (auto cancel = searchBar.cancelButton()) {
        cancel->setBackgroundImage(kit::ui::Image::imageNamed("search_barCancle"));
        cancel->setTitleColor(kit::ui::Color::black());
        cancel->setTitleShadowColor(kit::ui::Color::clear());
    }
    if (trimmedText().empty())
        return showPanel();
    showSuggestions();
    // The raw text is sent, not the trimmed one, because suggestionsArrived compares it with the
    // bar's raw text. With "tea " in the field, a trimmed "tea" would never match and its reply
    // would be dropped.
    searchTextLenovo(m_searchBar->text());
}

void SearchMaskViewController::textDidChange(kit::ui::SearchBar& searchBar, const std::string&)
{
    (void)view();
    m_searchBar = searchBar.sharedSelf<kit::ui::SearchBar>();
    if (trimmedText().empty())
        return showPanel();
    // The switch is made only on the first character; later ones find the list showing and just
    // ask for new suggestions.
    if (m_searchTableView->isHidden())
        showSuggestions();
    searchTextLenovo(m_searchBar->text());
}

void SearchMaskViewController::searchBarSearchButtonClicked(kit::ui::SearchBar&)
{
    // Unlike the suggestion request, the search itself gets the trimmed text.
    auto text = trimmedText();
    if (text.empty())
        return;
    setSearchTextNavagationItem();
    if (auto listener = delegate())
        listener->searchKeyWord(text);
}

void SearchMaskViewController::searchBarCancelButtonClicked(kit::ui::SearchBar& searchBar)
{
    if (m_searchBar)
        m_searchBar->setText("");
    searchBar.resignFirstResponder();
}

void SearchMaskViewController::setSearchTextNavagationItem()
{
    if (m_searchBar)
        m_searchBar->resignFirstResponder();
}

void SearchMaskViewController::searchItemSelectedWithRid(const std::string& rid, const std::string& title, bool isJump)
{
    // A keyword without an id can be neither searched nor mapped to a type, so the tap leaves
    // field and keyboard as they are.
    if (rid.empty())
        return;
    setSearchTextNavagationItem();
    // The title is shown in the field even when a jump id turns out to stand for no search type.
    if (m_searchBar)
        m_searchBar->setText(title);
    auto listener = delegate();
    if (!listener)
        return;
    if (!isJump)
        return listener->searchHotWordId(rid, title);
    int searchType = searchTypeForKeywordId(kit::intValueOfText(rid));
    if (searchType >= 0)
        listener->searchWithSearchType(searchType);
}

// Suggestions

void SearchMaskViewController::searchTextLenovo(const std::string& text)
{
    // Clears the previous suggestion request from the queue, so that quick typing does not pile up
    // entries under the same catalog.
    actionQueue()->removeFinishedAction(SearchRequests::CATALOG_SUGGESTIONS);
    auto request = SearchRequests::keywordSuggestions(SearchRequester::current(), text);
    // Storing the new receiver releases the one before it. This member is what keeps the receiver
    // alive while its request runs.
    m_suggestionReply = std::make_shared<SuggestionReply>(weakSelf<SearchMaskViewController>(), text);
    (void)actionQueue()->addTAction(request.action(m_suggestionReply));
}

void SearchMaskViewController::suggestionsArrived(const std::string& typed, const kit::Value& value)
{
    // The field can also change without typing: picking a suggestion or cancelling sets its text,
    // and a reply still on its way for the old text is then ignored too.
    if (!m_searchBar || m_searchBar->text() != typed)
        return;
    // The old rows go even if the reply has no "data" array, so the list then becomes empty
    // instead of showing suggestions for another text.
    m_dataSource.clear();
    for (const auto& suggestion : getArrayValueForKey(value, "data", kit::Value::array())) {
        // Entries that yield no text are skipped, so row numbers follow m_dataSource and not the
        // reply.
        if (auto text = kit::stringValue(suggestion))
            m_dataSource.emplace_back(ShownText::within(*text));
    }
    m_searchTableView->reloadData();
}

void SearchMaskViewController::suggestionsFailed(const std::string& typed, const std::string& err)
{
    // An alert appears only if the failed text is still in the field. The rows already shown stay.
    if (m_searchBar && m_searchBar->text() == typed)
        showFailedAlert(err);
}

// Suggestion replies go to SuggestionReply, so the overlay's own receiver methods only take the
// finished action off the queue.
void SearchMaskViewController::tHttpAsyncActionSucess(uint32_t catalog, const kit::Value&)
{
    actionQueue()->removeFinishedAction(catalog);
}

void SearchMaskViewController::tHttpAsyncActionFailed(uint32_t catalog, const std::string&)
{
    actionQueue()->removeFinishedAction(catalog);
}

// Suggestion rows

int SearchMaskViewController::numberOfRowsInSection(TableView&, int)
{
    return int(m_dataSource.size());
}

double SearchMaskViewController::heightForRowAtIndexPath(TableView&, IndexPath)
{
    return kSuggestionRowHeight;
}

std::shared_ptr<TableViewCell> SearchMaskViewController::cellForRowAtIndexPath(TableView& tableView,
    IndexPath indexPath)
{
    auto cell = tableView.dequeueReusableCell<TableViewCell>(kSuggestionCellId);
    // Font and colours are the same for every row and are set once per cell; the text is set on
    // each use, since a reused cell still holds that of another row.
    if (!cell) {
        cell = TableViewCell::create(kit::ui::TableViewCellStyle::Default, kSuggestionCellId);
        cell->setBackgroundColor(kit::ui::Color::clear());
        cell->textLabel()->setFont(kit::ui::Font::boldSystemFont(kSuggestionFontSize));
        cell->textLabel()->setTextColor(kit::ui::Color::white(0.33));
    }
    cell->textLabel()->setText(m_dataSource.at(size_t(indexPath.row)));
    return cell;
}

void SearchMaskViewController::didSelectRowAtIndexPath(TableView&, IndexPath indexPath)
{
    // Without a bar there is nowhere to put the suggestion, so the tap is ignored, as is one on a
    // row the list no longer has.
    if (size_t(indexPath.row) >= m_dataSource.size() || !m_searchBar)
        return;
    m_searchBar->setText(m_dataSource[size_t(indexPath.row)]);
    setSearchTextNavagationItem();
    if (auto listener = delegate())
        listener->searchKeyWord(m_searchBar->text());
}

} // namespace zelmora
