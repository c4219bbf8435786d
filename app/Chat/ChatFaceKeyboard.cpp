#include "Chat/ChatFaceKeyboard.h"

#include "Chat/ChatPanelSlide.h"
#include "Chat/ChatFaceScrollView.h"
#include "Common/ImpressPageControl.h"
#include "Extends/NSDictionary+Additions.h"
#include "kit/foundation/Digest.h"
#include "kit/foundation/Localized.h"
#include "kit/foundation/UserDefaults.h"
#include "kit/media/Image.h"
#include "kit/ui/Button.h"
#include "kit/ui/Label.h"

#include <algorithm>
#include <cmath>

namespace zelmora {

namespace {

using kit::ui::Color;
using kit::ui::Image;
using kit::ui::Rect;

constexpr double FACE_AREA_HEIGHT = 179;
constexpr double BAR_HEIGHT = 37;
constexpr double TAB_WIDTH = 110;
constexpr double ARROW_INSET = 46.5;
constexpr double ARROW_SECONDS = 0.3;
constexpr size_t BUILT_IN_PER_PAGE = 20;
constexpr size_t PACK_PER_PAGE = 8;

size_t pagesFor(size_t entries, size_t perPage) { return (entries + perPage - 1) / perPage; }

const kit::Value* packItems(const kit::Value& packs, size_t index)
{
    if (!packs.is_array() || index >= packs.size())
        return nullptr;
    const auto* items = kit::findValue(packs[index], "empacklist");
    return items && items->is_array() ? items : nullptr;
}

} // namespace

std::shared_ptr<ChatFaceKeyboard> ChatFaceKeyboard::initWithFaceDictionary(std::shared_ptr<const FaceDictionary> faceDictionary,
    const std::shared_ptr<kit::ui::View>& showView)
{
    auto keyboard = std::make_shared<ChatFaceKeyboard>(Private {}, std::move(faceDictionary), showView);
    keyboard->makeFaceArea();
    keyboard->makeBottomBar();
    if (showView)
        showView->addSubview(keyboard);
    keyboard->showBuiltInSet();
    return keyboard;
}

ChatFaceKeyboard::ChatFaceKeyboard(Private, std::shared_ptr<const FaceDictionary> faceDictionary,
    const std::shared_ptr<kit::ui::View>& showView)
    : m_faceDictionary(faceDictionary ? std::move(faceDictionary) : std::make_shared<const FaceDictionary>())
    , m_showView(showView)
    , m_keyboardSize { showView ? showView->frame().width() : 0, HEIGHT }
{
    setFrame({ 0, showView ? showView->frame().height() : 0, m_keyboardSize.width, HEIGHT });
    setBackgroundColor(Color::whiteColor());
    setUserInteractionEnabled(true);
    auto installed = kit::UserDefaults::standard().objectForKey("eminfo");
    if (installed.is_array())
        m_eminfoAry = std::move(installed);
}

void ChatFaceKeyboard::makeFaceArea()
{
    double width = m_keyboardSize.width;
    m_scrollView = kit::ui::ScrollView::create({ 0, 0, width, FACE_AREA_HEIGHT });
    m_scrollView->setBackgroundColor(Color::clear());
    m_scrollView->setPagingEnabled(true);
    m_scrollView->setShowsHorizontalScrollIndicator(false);
    m_scrollView->setClipsToBounds(false);
    m_scrollView->setDelegate(weakSelf<ChatFaceKeyboard>());
    m_chatFaceScrollView = ChatFaceScrollView::initWithFrame({}, {});
    m_chatFaceScrollView->setTouchScrollViewDelegate(weakSelf<ChatFaceKeyboard>());
    m_scrollView->addSubview(m_chatFaceScrollView);
    addSubview(m_scrollView);

    m_impressPageControl = ImpressPageControl::create({ 0, 155, width, 19 });
    m_impressPageControl->setAutoresizingMask(kit::ui::AutoresizingMask::FlexibleTopMargin);
    m_impressPageControl->setDotSize(5);
    m_impressPageControl->setDotSpacing(10);
    m_impressPageControl->setSelectedDotColour(Color::rgb255(193, 25, 65));
    m_impressPageControl->setDotColour(Color::rgb255(241, 202, 211));
    m_impressPageControl->addTarget(kit::ui::ControlEvent::ValueChanged, [weak = weakSelf<ChatFaceKeyboard>()] {
        if (auto self = weak.lock())
            self->pageControlAction();
    });
    addSubview(m_impressPageControl);
}

void ChatFaceKeyboard::makeBottomBar()
{
    double width = m_keyboardSize.width;
    auto bar = kit::ui::ImageView::create(Image::imageNamed("face_bottom")->stretchableImageWithLeftCapWidth(3, 19));
    bar->setFrame({ 0, FACE_AREA_HEIGHT, width, BAR_HEIGHT });
    bar->setUserInteractionEnabled(true);
    addSubview(bar);

    auto send = kit::ui::Button::create({ width - 70 - 14, (BAR_HEIGHT - 32) / 2 + 2, 70, 32 });
    send->setBackgroundImage(Image::imageNamed("account_btn")->stretchableImageWithLeftCapWidth(8, 15));
    send->setTitle(kit::localized("mail_send"));
    send->titleLabel()->setFont(kit::ui::Font::boldSystemFont(13));
    send->setTitleColor(Color::rgb255(187, 88, 114));
    send->addTarget(kit::ui::ControlEvent::TouchUpInside, [weak = weakSelf<ChatFaceKeyboard>()] {
        if (auto self = weak.lock())
            self->sendAction();
    });
    bar->addSubview(send);

    m_tabStrip = kit::ui::ScrollView::create({ 0, 0, 220, BAR_HEIGHT });
    m_tabStrip->setBackgroundColor(Color::clear());
    m_tabStrip->addSubview(makeTab(-1, kit::localized("chat_em")));
    for (size_t i = 0; i < m_eminfoAry.size(); ++i)
        m_tabStrip->addSubview(makeTab(static_cast<int>(i), getStringValueForKey(m_eminfoAry[i], "empackname", "")));
    if (!m_eminfoAry.empty())
        m_tabStrip->setContentSize({ static_cast<double>(m_eminfoAry.size() + 1) * TAB_WIDTH, BAR_HEIGHT });
    m_arrowImageView = kit::ui::ImageView::create(Image::imageNamed("face_arrow"));
    m_arrowImageView->setFrame({ ARROW_INSET, 0, 17, 12 });
    m_tabStrip->addSubview(m_arrowImageView);
    bar->addSubview(m_tabStrip);
}

// Index -1 is the built-in set's tab.
std::shared_ptr<kit::ui::Button> ChatFaceKeyboard::makeTab(int index, const std::string& title)
{
    auto tab = kit::ui::Button::create({ (index + 1) * TAB_WIDTH, 0, TAB_WIDTH, BAR_HEIGHT });
    tab->setTag(index < 0 ? BUILT_IN_TAB : FIRST_PACK_TAB + index);
    tab->setTitle(title);
    tab->titleLabel()->setFont(kit::ui::Font::systemFont(13));
    tab->setTitleColor(Color::whiteColor());
    auto separator = kit::ui::ImageView::create(Image::imageNamed("face_line"));
    separator->setFrame({ 109, 2, 1, 34 });
    tab->addSubview(separator);
    tab->addTarget(kit::ui::ControlEvent::TouchUpInside, [weak = weakSelf<ChatFaceKeyboard>(), tab = std::weak_ptr(tab)] {
        auto self = weak.lock();
        auto pressed = tab.lock();
        if (self && pressed)
            self->emSwitch(*pressed);
    });
    return tab;
}

std::vector<std::string> ChatFaceKeyboard::createFaceImageArray() const
{
    std::vector<std::string> names;
    for (const auto& [code, name] : *m_faceDictionary)
        names.push_back(name);
    std::stable_sort(names.begin(), names.end(),
        [](const std::string& a, const std::string& b) { return kit::intValueOfText(a) < kit::intValueOfText(b); });
    return names;
}

void ChatFaceKeyboard::createFaceImageArrayEx(size_t packIndex)
{
    m_faceImageArray.clear();
    if (const auto* items = packItems(m_eminfoAry, packIndex)) {
        for (const auto& item : *items)
            m_faceImageArray.push_back(kit::digest::md5Hex(getWholeStringValueForKey(item, "emurl", "")) + ".png");
    }
}

void ChatFaceKeyboard::showBuiltInSet()
{
    m_faceImageArray = createFaceImageArray();
    auto pages = pagesFor(m_faceImageArray.size(), BUILT_IN_PER_PAGE);
    for (size_t page = 0; page < pages; ++page) {
        auto at = BUILT_IN_PER_PAGE + page * (BUILT_IN_PER_PAGE + 1);
        auto position = m_faceImageArray.begin() + static_cast<std::ptrdiff_t>(std::min(at, m_faceImageArray.size()));
        m_faceImageArray.insert(position, ChatFaceScrollView::DELETE_MARKER);
    }
    m_faceType = ChatFaceScrollView::BUILT_IN;
    showSet(pages);
}

// A set without entries shows one empty page.
void ChatFaceKeyboard::showSet(size_t pages)
{
    pages = std::max<size_t>(pages, 1);
    kit::ui::Size content { static_cast<double>(pages) * m_keyboardSize.width, FACE_AREA_HEIGHT };
    m_scrollView->setContentSize(content);
    m_scrollView->setContentOffset({});
    m_impressPageControl->setNumberOfPages(static_cast<int>(pages));
    m_impressPageControl->setCurrentPage(0);
    m_chatFaceScrollView->setFrame({ { 0, 0 }, content });
    m_chatFaceScrollView->reDraw(m_faceImageArray, m_faceType);
}

void ChatFaceKeyboard::emSwitch(kit::ui::Button& tab)
{
    if (tab.tag() == m_emSwitchTag)
        return;
    m_emSwitchTag = tab.tag();
    moveArrowUnder(tab);
    if (m_emSwitchTag == BUILT_IN_TAB) {
        showBuiltInSet();
    } else {
        auto pack = static_cast<size_t>(m_emSwitchTag - FIRST_PACK_TAB);
        createFaceImageArrayEx(pack);
        m_faceType = ChatFaceScrollView::PACK;
        showSet(pagesFor(m_faceImageArray.size(), PACK_PER_PAGE));
    }
    // Once a tab is chosen, a single page needs no dots.
    m_impressPageControl->setHidden(m_impressPageControl->numberOfPages() == 1);
}

void ChatFaceKeyboard::moveArrowUnder(const kit::ui::Button& tab)
{
    kit::ui::View::animateWithDuration(ARROW_SECONDS, 0, kit::ui::AnimationOptions::CurveEaseInOut,
        [arrow = m_arrowImageView, x = tab.frame().x()] { arrow->setFrame({ x + ARROW_INSET, 0, 17, 12 }); }, {});
}

void ChatFaceKeyboard::touchScrollViewClicked(TouchScrollView& view)
{
    auto keepAlive = sharedSelf<ChatFaceKeyboard>();
    auto delegate = m_delegate.lock();
    auto index = static_cast<size_t>(std::max(view.clickedTag, 0));
    if (!delegate || index >= m_faceImageArray.size())
        return;
    if (m_faceType == ChatFaceScrollView::BUILT_IN) {
        const auto& name = m_faceImageArray[index];
        auto found = std::find_if(m_faceDictionary->begin(), m_faceDictionary->end(),
            [&name](const auto& entry) { return entry.second == name; });
        delegate->chatFaceKeyboardClicked(*this,
            found == m_faceDictionary->end() ? std::nullopt : std::optional<std::string>(found->first));
        return;
    }
    const auto* items = packItems(m_eminfoAry, static_cast<size_t>(m_emSwitchTag - FIRST_PACK_TAB));
    if (items && index < items->size())
        delegate->chatFaceKeyboardClickedDict(*this, (*items)[index]);
}

void ChatFaceKeyboard::sendAction()
{
    auto keepAlive = sharedSelf<ChatFaceKeyboard>();
    if (auto delegate = m_delegate.lock())
        delegate->chatFaceKeyboardSend(*this);
}

void ChatFaceKeyboard::pageControlAction()
{
    auto page = m_impressPageControl->currentPage();
    m_scrollView->setContentOffset({ page * m_scrollView->frame().width(), 0 }, true);
}

void ChatFaceKeyboard::scrollViewDidScroll(kit::ui::ScrollView& scrollView)
{
    auto width = scrollView.frame().width();
    if (width > 0)
        m_impressPageControl->setCurrentPage(static_cast<int>(std::lround(scrollView.contentOffset().x / width)));
}

void ChatFaceKeyboard::show()
{
    auto keepAlive = sharedSelf<ChatFaceKeyboard>();
    if (auto delegate = m_delegate.lock())
        delegate->chatFaceKeyboardWillShow(*this, static_cast<float>(HEIGHT));
    slideChatPanel(sharedSelf<View>(), m_showView, true);
}

void ChatFaceKeyboard::hidden()
{
    auto keepAlive = sharedSelf<ChatFaceKeyboard>();
    if (auto delegate = m_delegate.lock())
        delegate->chatFaceKeyboardWillHidden(*this, 0);
    slideChatPanel(sharedSelf<View>(), m_showView, false);
}

} // namespace zelmora
