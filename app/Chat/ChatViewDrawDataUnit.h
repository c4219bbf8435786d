#pragma once

// The layout of one chat row, worked out once from its message so that drawing measures nothing:
// the row's kind and height, whether a time stamp heads it, and the rectangles of avatar, bubble,
// content, voice animation and status marks, for the screen's width in the shared
// ChatViewDrawData. Own messages (`isAck`) stand at the right, the partner's at the left.
//
// Text rows are parsed into attributed text: a name in square brackets that is a code of the
// emoticon table becomes three characters that reserve a 20 × 20 place in the line (a zero-width
// space, a clear "l" 20 points wide, the space again), and the places' rectangles end up in
// `drawImagesArray`, in the text frame's coordinates (y up).
//
// Time stamp rule (decided once, when the unit is made, against the shared stamped messages): a
// message older than or as old as the first stamped one, or newer than or as new as the last, is
// compared with that one (with now when none is stamped yet); a message in between gets no stamp.
// Only the day of the month and the minute of the hour are compared, as the chat has always done:
// the same day and fewer than 6 minutes apart, or the same day that is not today, counts as close
// and gets no stamp (except the first message stamped). A message on another day than the one it
// is compared with is stamped "HH:mm:ss" when it is from today's day of the month, else
// "yyyy-MM-dd"; one of the same day that is not close is stamped "HH:mm:ss".

#include "kit/graphics/Font.h"
#include "kit/graphics/Geometry.h"
#include "kit/ui/AttributedString.h"
#include "kit/ui/TextFrame.h"

#include "Connect/ImageFrames.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kit::ui {
class Image;
}

namespace zelmora {

class ChatMessage;
class ChatViewDrawData;

class ChatViewDrawDataUnit final {
    struct Private {
        explicit Private() = default;
    };

public:
    enum ChatViewType : int32_t { Text = 1, Voice = 2, Photo = 3, Gift = 4, AnimatedEmoticon = 5 };
    enum ChatImageType : int { PhotoImage = 0, AnimatedImage = 1 };

    // An emoticon's place in the laid-out text.
    struct DrawImage {
        std::string imageName;
        kit::ui::Rect rect;
        bool operator==(const DrawImage&) const = default;
    };

    static std::shared_ptr<ChatViewDrawDataUnit> initWithChatMessage(std::shared_ptr<ChatMessage> message,
        const std::shared_ptr<ChatViewDrawData>& drawData);
    ChatViewDrawDataUnit(Private, std::shared_ptr<ChatMessage> message, std::weak_ptr<ChatViewDrawData> drawData);

    // Lays the row out again from the message's current status and content; the time stamp, the
    // animated image's frames and `emDownFailed` stay.
    void createDataWithChatMessage(std::shared_ptr<ChatMessage> message);
    void reFresh();
    void reFreshIsShowTime();
    void parseContentString(std::string_view text);
    void appendAttributedStringWithString(std::string_view text);
    kit::ui::Size sizeForDrawAttributedString(kit::ui::AttributedString text, double width,
        std::vector<DrawImage>& drawImages);
    // Halves both sides while either exceeds 200 × 300 (photos) or 115 × 115 (animated images), then
    // raises each side of 30 or less to 30.
    static kit::ui::Size reSetImageSize(kit::ui::Size size, int chatImageType);
    // The message's file in the signed-in member's folders: "Image/<id>.jpg" for a photo,
    // "Speech/<id>.amr" for a voice clip, "Video/<id>" for a video; nothing for other kinds or for
    // an id that is empty or no safe file name.
    std::optional<std::filesystem::path> filePath() const;

    static int32_t chatViewTypeOf(int32_t msgType);

    std::shared_ptr<ChatMessage> chatMessage;
    std::weak_ptr<ChatViewDrawData> chatViewDrawData;
    int32_t chatViewType = Text;
    double chatViewHeight = 0;
    double createdTimeHeight = 15;
    std::string timeString;
    kit::ui::Rect timeStringRect;
    kit::ui::Font createdTimeFont;
    std::string contentString;
    kit::ui::Font contentFont;
    std::string audioLengthString;
    kit::ui::Font audioLengthFont;
    kit::ui::Rect avatarImageRect;
    kit::ui::Rect avatarBgImageRect;
    kit::ui::Rect touchRect_1;
    kit::ui::Rect touchRect_2;
    kit::ui::Rect contentRect;
    kit::ui::Rect animatingRect;
    kit::ui::Rect sendingRect;
    bool sendingAnimating = false;
    bool playingAnimating = false;
    std::optional<kit::ui::TextFrame> cTFrame;
    std::vector<DrawImage> drawImagesArray;
    std::shared_ptr<kit::ui::Image> chatImage;
    ImageList chatImagesAry;
    double chatImagesDur = 0;
    bool emDownFailed = false;

private:
    struct FoundImage {
        std::string fileName;
        std::size_t location = 0;
    };

    // The message text's style, and those of the three characters that hold an emoticon's place:
    // clear spaces around a clear "l".
    struct TextStyles {
        kit::ui::TextStyle plain;
        kit::ui::TextStyle emoticonEdge;
        kit::ui::TextStyle emoticonBody;
    };

    static const TextStyles& textStyles(bool receivedServiceMail);
    void appendEmoticon(const std::string& imageName);
    kit::ui::Size layOutContent(double& extraHeight);
    kit::ui::Size photoContent();
    kit::ui::Size animatedImageContent();
    kit::ui::Size textContent();
    void placeRects(kit::ui::Size content, double width, double extraBubbleHeight);
    void placeStatusMarks();
    int voiceSeconds() const;

    kit::ui::AttributedString m_attributedString;
    const TextStyles* m_styles = &textStyles(false); // Of the message being laid out.
    std::vector<FoundImage> m_imagesArray;
};

} // namespace zelmora
