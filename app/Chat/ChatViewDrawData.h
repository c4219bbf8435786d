#pragma once

// What the rows of one chat screen share: the width they are laid out for, the bubble, avatar and
// failure-mark images, the emoticon table, the messages that carry a time stamp and the frames of
// animated images already decoded. Each row's layout is a ChatViewDrawDataUnit made against it;
// the chat screen keeps the units in `drawDataArray`, parallel to its messages.

#include "Chat/FaceDictionary.h"
#include "Connect/ImageFrames.h"
#include "kit/foundation/Object.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace kit::ui {
class Image;
}

namespace zelmora {

class ChatMessage;
class ChatViewDrawDataUnit;
class UserInfo;

class ChatViewDrawData final : public kit::Object {
    struct Private {
        explicit Private() = default;
    };

public:
    // `curUser` is the chat partner. The width is the application window's now (the screen's when
    // there is no window yet); the avatars are scaled once here for every row.
    static std::shared_ptr<ChatViewDrawData> initWithCurUser(const std::shared_ptr<UserInfo>& curUser,
        std::shared_ptr<const FaceDictionary> faceDictionary);
    ChatViewDrawData(Private, const std::shared_ptr<UserInfo>& curUser, std::shared_ptr<const FaceDictionary> faceDictionary);

    std::vector<std::shared_ptr<ChatViewDrawDataUnit>> drawDataArray;
    std::shared_ptr<kit::ui::Image> avatarBgImage;
    std::shared_ptr<kit::ui::Image> myAvatarImage;
    std::shared_ptr<kit::ui::Image> yourAvatarImage;
    std::shared_ptr<kit::ui::Image> right_bubbleImage;
    std::shared_ptr<kit::ui::Image> left_bubbleImage;
    std::shared_ptr<kit::ui::Image> sendFailImage;
    // Stamped messages in time order; it only grows.
    std::vector<std::shared_ptr<ChatMessage>> timeShowArray;
    std::shared_ptr<const FaceDictionary> faceDictionary;
    std::map<std::string, ImageList> chatImagesDict;
    double chatViewWidth = 0;
};

} // namespace zelmora
