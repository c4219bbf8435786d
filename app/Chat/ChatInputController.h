#pragma once

// The chat screen's input: the bar with its growing text view, voice mode, the emoticon panel and
// the "more" panel, and how the bar and the message table move when the system keyboard or a
// panel comes and goes. At most one of the keyboard and the two panels is up at a time.
//
// Text rules: the text view grows with its text from 38 to 80 points, moving the bar's top up
// (then it scrolls instead); the return key sends instead of breaking the line; deleting the "]"
// that ends a known emoticon code at the end of the text deletes the whole code (its "[" at most 10
// characters back), as does the panel's delete key; one typing notice goes out per message being
// composed, the first time its text is not empty. The text holds at most ShownText::kMaxBytes, what
// the store keeps of a message: typed or pasted text beyond it is cut after its last whole character
// that fits, and an emoticon code that does not fit whole stays out.
//
// The screen keeps the controller for its life, forwards the keyboard's will-show and will-hide
// events while it is shown (observeKeyboard) and calls didSendText after each send.

#include "Chat/ChatFaceKeyboardDelegate.h"
#include "Chat/ChatInputHost.h"
#include "Chat/ChatMoreKeyboardDelegate.h"
#include "Chat/FaceDictionary.h"
#include "kit/foundation/NotificationCenter.h"
#include "kit/foundation/Object.h"
#include "kit/graphics/Geometry.h"
#include "kit/ui/TextViewDelegate.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

namespace kit::ui {
class TableView;
class View;
}

namespace zelmora {

class ChatFaceKeyboard;
class ChatInputBar;
class ChatMoreKeyboard;

class ChatInputController final : public kit::Object,
                                  public kit::ui::TextViewDelegate,
                                  public ChatFaceKeyboardDelegate,
                                  public ChatMoreKeyboardDelegate {
    struct Private {
        explicit Private() = default;
    };

public:
    static constexpr int minHeight = 38;
    static constexpr int maxHeight = 80;
    // How far back from the last character the "[" of a code may stand.
    static constexpr size_t CODE_SEARCH_LENGTH = 10;

    // Puts the bar at the bottom of `view` (over `tableView`, which it keeps in step) and the two
    // panels below `view`'s bottom.
    static std::shared_ptr<ChatInputController> create(const std::shared_ptr<kit::ui::View>& view,
        std::shared_ptr<kit::ui::TableView> tableView, std::shared_ptr<const FaceDictionary> faceDictionary,
        std::weak_ptr<ChatInputHost> host);
    ChatInputController(Private, const std::shared_ptr<kit::ui::View>& view, std::shared_ptr<kit::ui::TableView> tableView,
        std::shared_ptr<const FaceDictionary> faceDictionary, std::weak_ptr<ChatInputHost> host);

    const std::shared_ptr<ChatInputBar>& containerView() const { return m_containerView; }
    std::string text() const;

    // The screen is shown: follow the system keyboard (or stop following it).
    void observeKeyboard(bool observe);
    // After a send: the text is emptied, the bar shrinks back, the next text sends a new notice.
    void didSendText();

    // The controls.
    void changeWordOrsounds();
    void emotionBtnClick();
    void addBtnClick();
    void cancelAllKeyboard();
    void changeChatStatus();

    void growingTextView();
    void resizeTextView(int height);
    int measureHeightOfUITextView() const;

    // The keyboard's events.
    void keyboardWillShow(const kit::Notification& note);
    void keyboardWillHide(const kit::Notification& note);

    // Text view.
    bool textViewShouldBeginEditing(kit::ui::TextView&) override;
    void textViewDidBeginEditing(kit::ui::TextView&) override;
    bool shouldChangeTextInRange(kit::ui::TextView&, kit::ui::Range range, const std::string& replacementText) override;
    void textViewDidChange(kit::ui::TextView&) override;

    // Panels.
    void chatFaceKeyboardClicked(ChatFaceKeyboard&, const std::optional<std::string>& text) override;
    void chatFaceKeyboardClickedDict(ChatFaceKeyboard&, const kit::Value& dict) override;
    void chatFaceKeyboardWillShow(ChatFaceKeyboard&, float height) override;
    void chatFaceKeyboardWillHidden(ChatFaceKeyboard&, float height) override;
    void chatFaceKeyboardSend(ChatFaceKeyboard&) override;
    void chatMoreKeyboardClicked(ChatMoreKeyboard&, int tag) override;
    void chatMoreKeyboardWillShow(ChatMoreKeyboard&, float height) override;
    void chatMoreKeyboardWillHidden(ChatMoreKeyboard&, float height) override;

private:
    void wireControls();
    void notifyTypingIfNeeded(const std::string& text);
    // The text without the known code it ends with, when its "[" lies within reach.
    std::optional<std::string> textWithoutFinalCode(const std::string& text) const;
    void replaceText(std::string text, std::optional<std::size_t> caret = std::nullopt);
    void moveInputs(double coveredHeight, double duration, kit::ui::AnimationOptions curve);
    void sendText();
    void panelWillMove(double height);
    double viewHeight() const;

    std::weak_ptr<kit::ui::View> m_view;
    std::weak_ptr<kit::ui::TableView> m_myTableView;
    std::shared_ptr<const FaceDictionary> m_faceDictionary;
    std::weak_ptr<ChatInputHost> m_host;
    std::shared_ptr<ChatInputBar> m_containerView;
    std::shared_ptr<ChatFaceKeyboard> m_chatFaceKeyboard;
    std::shared_ptr<ChatMoreKeyboard> m_chatMoreKeyboard;
    kit::ui::Rect m_containRect;
    bool m_faceKeyboardIshow = false;
    bool m_recordBtnIshow = false;
    bool m_notifyIsTyping = false;
    kit::ObserverToken m_keyboardShowObserver; // Last: removed first.
    kit::ObserverToken m_keyboardHideObserver;
};

} // namespace zelmora
