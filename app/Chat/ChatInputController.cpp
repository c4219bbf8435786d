#include "Chat/ChatInputController.h"

#include "Chat/ChatFaceKeyboard.h"
#include "Chat/ChatInputBar.h"
#include "Chat/ChatMoreKeyboard.h"
#include "Common/ZMPlaceHolderTextView.h"
#include "Extends/ShownText.h"
#include "kit/foundation/Text.h"
#include "kit/foundation/Value.h"
#include "kit/graphics/GeometryValue.h"
#include "kit/media/TextMeasurer.h"
#include "kit/ui/Button.h"
#include "kit/ui/Device.h"
#include "kit/ui/Keyboard.h"
#include "kit/ui/TableView.h"

#include <cmath>
#include <string_view>

namespace zelmora {

namespace {

using kit::ui::Rect;

constexpr double PANEL_SECONDS = 0.3;
constexpr double GROW_SECONDS = 0.1;
// The table reaches 4 points under the bar's top edge.
constexpr double TABLE_OVERLAP = 4;

double numberIn(const kit::Value& info, const std::string& key, double fallback)
{
    const auto* value = kit::findValue(info, key);
    return value ? kit::doubleValue(*value).value_or(fallback) : fallback;
}

// Bytes that may go between `before` and `after`: the input takes no more than the store keeps of a
// received message (the server's acknowledgement of ours is one), so that what is sent is what is
// stored and shown again.
std::size_t roomBetween(std::string_view before, std::string_view after)
{
    std::size_t kept = before.size() + after.size();
    return kept < ShownText::kMaxBytes ? ShownText::kMaxBytes - kept : 0;
}

// The text without its last character (a whole one, also outside the basic plane).
std::string withoutLastCharacter(const std::string& text)
{
    auto codePoints = kit::text::decodeUtf8(text);
    return codePoints.empty() ? text : text.substr(0, codePoints.back().offset);
}

} // namespace

std::shared_ptr<ChatInputController> ChatInputController::create(const std::shared_ptr<kit::ui::View>& view,
    std::shared_ptr<kit::ui::TableView> tableView, std::shared_ptr<const FaceDictionary> faceDictionary,
    std::weak_ptr<ChatInputHost> host)
{
    auto controller = std::make_shared<ChatInputController>(Private {}, view, std::move(tableView), std::move(faceDictionary),
        std::move(host));
    view->addSubview(controller->m_containerView);
    controller->m_chatMoreKeyboard = ChatMoreKeyboard::initWithShowView(view);
    controller->m_chatFaceKeyboard = ChatFaceKeyboard::initWithFaceDictionary(controller->m_faceDictionary, view);
    controller->wireControls();
    return controller;
}

ChatInputController::ChatInputController(Private, const std::shared_ptr<kit::ui::View>& view,
    std::shared_ptr<kit::ui::TableView> tableView, std::shared_ptr<const FaceDictionary> faceDictionary,
    std::weak_ptr<ChatInputHost> host)
    : m_view(view)
    , m_myTableView(std::move(tableView))
    , m_faceDictionary(faceDictionary ? std::move(faceDictionary) : std::make_shared<const FaceDictionary>())
    , m_host(std::move(host))
    , m_containerView(ChatInputBar::create(view->frame().width(), view->frame().height()))
    , m_containRect(m_containerView->frame())
{
}

void ChatInputController::wireControls()
{
    auto weak = weakSelf<ChatInputController>();
    m_containerView->textView()->setDelegate(weak);
    m_chatFaceKeyboard->setDelegate(weak);
    m_chatMoreKeyboard->setDelegate(weak);
    auto on = [weak](const std::shared_ptr<kit::ui::Button>& button, void (ChatInputController::*action)()) {
        button->addTarget(kit::ui::ControlEvent::TouchUpInside, [weak, action] {
            if (auto self = weak.lock())
                ((*self).*action)();
        });
    };
    on(m_containerView->voiceButton(), &ChatInputController::changeWordOrsounds);
    on(m_containerView->emotionButton(), &ChatInputController::emotionBtnClick);
    on(m_containerView->addButton(), &ChatInputController::addBtnClick);
}

std::string ChatInputController::text() const { return m_containerView->textView()->text(); }

double ChatInputController::viewHeight() const
{
    auto view = m_view.lock();
    return view ? view->frame().height() : 0;
}

void ChatInputController::observeKeyboard(bool observe)
{
    m_keyboardShowObserver = {};
    m_keyboardHideObserver = {};
    if (!observe)
        return;
    auto& center = kit::NotificationCenter::defaultCenter();
    auto weak = weakSelf<ChatInputController>();
    m_keyboardShowObserver = center.addObserver(kit::ui::KeyboardWillShowNotification, [weak](const kit::Notification& note) {
        if (auto self = weak.lock())
            self->keyboardWillShow(note);
    });
    m_keyboardHideObserver = center.addObserver(kit::ui::KeyboardWillHideNotification, [weak](const kit::Notification& note) {
        if (auto self = weak.lock())
            self->keyboardWillHide(note);
    });
}

// Typing notice.

void ChatInputController::notifyTypingIfNeeded(const std::string& text)
{
    if (text.empty() || m_notifyIsTyping)
        return;
    m_notifyIsTyping = true;
    if (auto host = m_host.lock())
        host->notifyIsTypingTo();
}

void ChatInputController::didSendText()
{
    m_containerView->textView()->setText({});
    notifyTypingIfNeeded({});
    resizeTextView(minHeight);
    m_notifyIsTyping = false;
}

void ChatInputController::sendText()
{
    auto keepAlive = sharedSelf<ChatInputController>();
    if (auto host = m_host.lock())
        host->sendChatMessage();
}

// Text rules.

std::optional<std::string> ChatInputController::textWithoutFinalCode(const std::string& text) const
{
    auto length = kit::text::utf16Length(text);
    if (length < 2)
        return std::nullopt;
    for (size_t back = 0; back < CODE_SEARCH_LENGTH && back + 2 <= length; ++back) {
        auto at = length - 2 - back;
        if (kit::text::utf16UnitAt(text, at) != u'[')
            continue;
        auto code = kit::text::substringFrom(text, at);
        auto found = m_faceDictionary->find(code);
        if (found != m_faceDictionary->end() && !found->second.empty())
            return kit::text::substringTo(text, at);
        return std::nullopt; // Only the first "[" found counts.
    }
    return std::nullopt;
}

bool ChatInputController::shouldChangeTextInRange(kit::ui::TextView& textView, kit::ui::Range range,
    const std::string& replacementText)
{
    const auto& current = textView.text();
    auto before = kit::text::substringTo(current, range.location);
    auto after = kit::text::substringFrom(current, range.location + range.length);
    auto fitting = ShownText::within(replacementText, roomBetween(before, after));
    notifyTypingIfNeeded(before + std::string(fitting) + after);
    if (replacementText == "\n") {
        sendText();
        return false;
    }
    auto length = kit::text::utf16Length(current);
    bool deletesFinalBracket = replacementText.empty() && range.length == 1 && range.location + 1 == length
        && kit::text::utf16UnitAt(current, range.location) == u']';
    if (deletesFinalBracket && length > 2) {
        if (auto shorter = textWithoutFinalCode(current)) {
            replaceText(std::move(*shorter)); // The whole code goes, not just its "]".
            return false;
        }
    }
    if (fitting.size() == replacementText.size())
        return true;
    if (!fitting.empty()) // What fits goes in, and the caret after it.
        replaceText(before + std::string(fitting) + after, range.location + kit::text::utf16Length(fitting));
    return false;
}

void ChatInputController::textViewDidChange(kit::ui::TextView& textView)
{
    notifyTypingIfNeeded(textView.text());
    growingTextView();
}

void ChatInputController::replaceText(std::string text, std::optional<std::size_t> caret)
{
    auto textView = m_containerView->textView();
    textView->setText(std::move(text));
    if (caret)
        textView->setSelectedRange({ *caret, 0 });
    textView->textChanged();
    textViewDidChange(*textView);
}

bool ChatInputController::textViewShouldBeginEditing(kit::ui::TextView&)
{
    m_chatFaceKeyboard->hidden();
    m_chatMoreKeyboard->hidden();
    return true;
}

void ChatInputController::textViewDidBeginEditing(kit::ui::TextView&)
{
    if (auto host = m_host.lock())
        host->textViewDidBeginEditing();
}

// Growth.

int ChatInputController::measureHeightOfUITextView() const
{
    const auto& textView = *m_containerView->textView();
    if (kit::ui::foundationVersionNumber() <= kit::ui::FoundationVersionNumber6_1)
        return static_cast<int>(std::ceil(textView.contentSize().height));
    auto text = textView.text();
    if (!text.empty() && text.back() == '\n')
        text += "-"; // So that the empty last line counts.
    auto insets = textView.contentInset();
    double width = textView.frame().width() - insets.left - insets.right - 2 * kit::ui::TextView::textInset;
    auto size = kit::ui::TextMeasurer::sizeOfText(text, textView.font(), { width, 0 }, kit::ui::LineBreakMode::WordWrap);
    return static_cast<int>(std::ceil(size.height + 2 * kit::ui::TextView::textInset));
}

void ChatInputController::growingTextView()
{
    auto textView = m_containerView->textView();
    int current = static_cast<int>(textView->frame().height());
    int needed = measureHeightOfUITextView();
    if (needed < minHeight || textView->text().empty())
        needed = minHeight;
    if (current > maxHeight)
        needed = maxHeight;
    if (needed == current)
        return;
    if (needed > maxHeight && current <= maxHeight)
        needed = maxHeight;
    if (needed <= maxHeight) {
        kit::ui::View::animateWithDuration(GROW_SECONDS, 0, kit::ui::AnimationOptions::BeginFromCurrentState,
            [weak = weakSelf<ChatInputController>(), needed] {
                if (auto self = weak.lock())
                    self->resizeTextView(needed);
            },
            {});
    }
    if (needed < maxHeight) {
        textView->setScrollEnabled(false);
        return;
    }
    if (!textView->isScrollEnabled()) {
        textView->setScrollEnabled(true);
        textView->flashScrollIndicators();
    }
    if (!textView->isEditing())
        textView->setContentOffset({ 0, textView->maximumContentOffset().y }); // The last line in view.
}

void ChatInputController::resizeTextView(int height)
{
    auto textView = m_containerView->textView();
    double difference = height - textView->frame().height();
    auto bar = m_containerView->frame();
    m_containerView->setFrame({ bar.x(), bar.y() - difference, bar.width(), bar.height() + difference });
    m_containRect = m_containerView->frame();
    auto frame = textView->frame();
    textView->setFrame({ frame.x(), frame.y(), frame.width(), static_cast<double>(height) });
}

// Switching inputs.

void ChatInputController::changeChatStatus()
{
    m_containerView->showInputs(m_recordBtnIshow, m_faceKeyboardIshow);
    if (m_containRect.height() <= ChatInputBar::HEIGHT)
        return;
    // A grown bar folds to one line in voice mode and grows back after it.
    kit::ui::View::animateWithDuration(PANEL_SECONDS, [weak = weakSelf<ChatInputController>()] {
        auto self = weak.lock();
        if (!self)
            return;
        auto width = self->m_containerView->frame().width();
        self->m_containerView->setFrame(self->m_recordBtnIshow ? Rect { 0, self->viewHeight() - ChatInputBar::HEIGHT, width, ChatInputBar::HEIGHT }
                                                               : self->m_containRect);
    });
}

void ChatInputController::changeWordOrsounds()
{
    auto keepAlive = sharedSelf<ChatInputController>();
    if (auto host = m_host.lock())
        host->exitRecord();
    m_chatMoreKeyboard->hidden();
    m_recordBtnIshow = !m_recordBtnIshow;
    auto textView = m_containerView->textView();
    if (m_recordBtnIshow) {
        textView->resignFirstResponder();
        m_chatFaceKeyboard->hidden();
    } else if (m_faceKeyboardIshow) {
        m_chatFaceKeyboard->show();
    } else {
        textView->becomeFirstResponder();
    }
    changeChatStatus();
}

void ChatInputController::emotionBtnClick()
{
    auto keepAlive = sharedSelf<ChatInputController>();
    if (auto host = m_host.lock())
        host->exitRecord();
    m_chatMoreKeyboard->hidden();
    m_recordBtnIshow = false;
    bool wasChosen = m_faceKeyboardIshow;
    m_faceKeyboardIshow = !wasChosen; // Before the focus moves: the keyboard's arrival clears it.
    auto textView = m_containerView->textView();
    if (wasChosen) {
        m_chatFaceKeyboard->hidden();
        textView->becomeFirstResponder();
    } else {
        textView->resignFirstResponder();
        m_chatFaceKeyboard->show();
    }
    changeChatStatus();
}

void ChatInputController::addBtnClick()
{
    auto keepAlive = sharedSelf<ChatInputController>();
    if (auto host = m_host.lock())
        host->exitRecord();
    m_containerView->textView()->resignFirstResponder();
    m_chatFaceKeyboard->hidden();
    m_chatMoreKeyboard->show();
    changeChatStatus();
}

void ChatInputController::cancelAllKeyboard()
{
    m_containerView->textView()->resignFirstResponder();
    m_chatFaceKeyboard->hidden();
    m_chatMoreKeyboard->hidden();
}

// Moving the bar and the table.

void ChatInputController::moveInputs(double coveredHeight, double duration, kit::ui::AnimationOptions curve)
{
    kit::ui::View::animateWithDuration(duration, 0, curve, [weak = weakSelf<ChatInputController>(), coveredHeight] {
        auto self = weak.lock();
        if (!self)
            return;
        auto bar = self->m_containerView->frame();
        double top = self->viewHeight() - (bar.height() + coveredHeight);
        self->m_containerView->setFrame({ bar.x(), top, bar.width(), bar.height() });
        if (auto table = self->m_myTableView.lock()) {
            auto frame = table->frame();
            table->setFrame({ frame.x(), frame.y(), frame.width(), top + TABLE_OVERLAP });
        }
    },
        {});
    if (coveredHeight <= 0)
        return;
    auto table = m_myTableView.lock();
    int rows = table && table->numberOfSections() > 0 ? table->numberOfRowsInSection(0) : 0;
    if (rows > 0)
        table->scrollToRowAtIndexPath({ 0, rows - 1 }, kit::ui::TableViewScrollPosition::None, false);
}

void ChatInputController::panelWillMove(double height)
{
    changeChatStatus();
    moveInputs(height, PANEL_SECONDS, kit::ui::AnimationOptions::None);
}

void ChatInputController::keyboardWillShow(const kit::Notification& note)
{
    m_faceKeyboardIshow = false;
    changeChatStatus();
    const auto* end = kit::findValue(note.userInfo, kit::ui::KeyboardFrameEndUserInfoKey);
    moveInputs(end ? kit::ui::rectValue(*end).height() : 0, numberIn(note.userInfo, kit::ui::KeyboardAnimationDurationUserInfoKey, 0.25),
        kit::ui::AnimationOptions::BeginFromCurrentState);
}

void ChatInputController::keyboardWillHide(const kit::Notification& note)
{
    changeChatStatus();
    moveInputs(0, numberIn(note.userInfo, kit::ui::KeyboardAnimationDurationUserInfoKey, 0.25),
        kit::ui::AnimationOptions::BeginFromCurrentState);
}

// Panels.

void ChatInputController::chatFaceKeyboardClicked(ChatFaceKeyboard&, const std::optional<std::string>& code)
{
    auto current = text();
    if (code) {
        if (code->size() <= roomBetween(current, {})) // A code goes in whole or not at all.
            replaceText(current + *code);
        return;
    }
    if (current.empty())
        return;
    auto shorter = current.back() == ']' ? textWithoutFinalCode(current) : std::nullopt;
    replaceText(shorter ? std::move(*shorter) : withoutLastCharacter(current));
}

void ChatInputController::chatFaceKeyboardClickedDict(ChatFaceKeyboard&, const kit::Value& dict)
{
    if (auto host = m_host.lock())
        host->chatFaceKeyboardClickedDict(dict);
}

void ChatInputController::chatFaceKeyboardSend(ChatFaceKeyboard&) { sendText(); }

void ChatInputController::chatFaceKeyboardWillShow(ChatFaceKeyboard&, float height) { panelWillMove(height); }

void ChatInputController::chatFaceKeyboardWillHidden(ChatFaceKeyboard&, float) { panelWillMove(0); }

void ChatInputController::chatMoreKeyboardClicked(ChatMoreKeyboard&, int tag)
{
    if (auto host = m_host.lock())
        host->chatMoreKeyboardClicked(tag);
}

void ChatInputController::chatMoreKeyboardWillShow(ChatMoreKeyboard&, float height) { panelWillMove(height); }

void ChatInputController::chatMoreKeyboardWillHidden(ChatMoreKeyboard&, float) { panelWillMove(0); }

} // namespace zelmora
