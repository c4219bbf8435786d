#pragma once

// The emoticon panel that takes the system keyboard's place in the chat: the built-in emoticons in
// pages of 21 cells whose last is the delete key, each installed pack (user defaults "eminfo", read
// once when the panel is made) in pages of 8 larger images, a tab per set in the bar at the bottom
// beside the send button, and page dots. It lives in the chat screen's view, hidden just below its
// bottom until shown; tab and page stay as they were between showings.

#include "Chat/ChatFaceKeyboardDelegate.h"
#include "Chat/FaceDictionary.h"
#include "Common/TouchScrollViewDelegate.h"
#include "kit/foundation/Value.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/ScrollView.h"

#include <memory>
#include <string>
#include <vector>

namespace kit::ui {
class Button;
}

namespace zelmora {

class ChatFaceScrollView;
class ImpressPageControl;

class ChatFaceKeyboard final : public kit::ui::ImageView, public kit::ui::ScrollViewDelegate, public TouchScrollViewDelegate {
    struct Private {
        explicit Private() = default;
    };

public:
    static constexpr double HEIGHT = 216;
    static constexpr int BUILT_IN_TAB = 99;
    static constexpr int FIRST_PACK_TAB = 100;

    static std::shared_ptr<ChatFaceKeyboard> initWithFaceDictionary(std::shared_ptr<const FaceDictionary> faceDictionary,
        const std::shared_ptr<kit::ui::View>& showView);
    ChatFaceKeyboard(Private, std::shared_ptr<const FaceDictionary> faceDictionary, const std::shared_ptr<kit::ui::View>& showView);

    void show();
    void hidden();
    void emSwitch(kit::ui::Button& tab);
    void sendAction();
    void pageControlAction();

    // The table's image names in the order of their integer values.
    std::vector<std::string> createFaceImageArray() const;
    // The image file names of the pack's items: the MD5 of each "emurl" with ".png".
    void createFaceImageArrayEx(size_t packIndex);

    void touchScrollViewClicked(TouchScrollView& view) override;
    void scrollViewDidScroll(kit::ui::ScrollView& scrollView) override;

    std::shared_ptr<ChatFaceKeyboardDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<ChatFaceKeyboardDelegate> delegate) { m_delegate = std::move(delegate); }

private:
    void makeFaceArea();
    void makeBottomBar();
    std::shared_ptr<kit::ui::Button> makeTab(int index, const std::string& title);
    void showBuiltInSet();
    void showSet(size_t pages);
    void moveArrowUnder(const kit::ui::Button& tab);

    std::weak_ptr<ChatFaceKeyboardDelegate> m_delegate;
    std::shared_ptr<const FaceDictionary> m_faceDictionary;
    std::shared_ptr<ImpressPageControl> m_impressPageControl;
    std::shared_ptr<kit::ui::ScrollView> m_scrollView;
    std::shared_ptr<kit::ui::ScrollView> m_tabStrip;
    std::vector<std::string> m_faceImageArray;
    std::weak_ptr<kit::ui::View> m_showView;
    kit::ui::Size m_keyboardSize;
    int m_emSwitchTag = 0;
    std::shared_ptr<kit::ui::ImageView> m_arrowImageView;
    kit::Value m_eminfoAry = kit::Value::array();
    std::shared_ptr<ChatFaceScrollView> m_chatFaceScrollView;
    int m_faceType = 0;
};

} // namespace zelmora
