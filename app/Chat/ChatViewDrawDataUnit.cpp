/*
 * Turns one message into what its chat row draws: the row height, the bubble, avatar and mark
 * rectangles, and either framed text with places for emoticons or a picture. The time stamp is
 * decided first, because createdTimeHeight enters the heights and offsets that follow. The layout
 * then clears old results, measures the content by type, places rectangles around that size and
 * adds status marks, each step reading what the earlier ones set. Stamps depend on the list shared
 * through ChatViewDrawData, so the order in which units are made affects which messages carry one.
 */
#include "Chat/ChatViewDrawDataUnit.h"

#include "Chat/ChatViewDrawData.h"
#include "Common/ZelmoraLocalData.h"
#include "Modal/ChatMessage.h"
#include "kit/foundation/Date.h"
#include "kit/foundation/DateFormatter.h"
#include "kit/foundation/Format.h"
#include "kit/foundation/TimeZone.h"
#include "kit/foundation/Value.h"
#include "kit/media/Image.h"
#include "kit/media/TextMeasurer.h"
#include "kit/ui/TextFramesetter.h"

#include <cstdlib>

namespace zelmora {

namespace {

using kit::ui::Font;
using kit::ui::Image;
using kit::ui::Rect;
using kit::ui::Size;

constexpr double TEXT_WIDTH = 200;
constexpr double CONTENT_FONT_SIZE = 15;
// Sizes a reservation in parseContentString; it does not limit how many emoticons a message may
// hold.
constexpr size_t EMOTICONS_EXPECTED = 4;
constexpr double DRAWN_GIFT_LINE_HEIGHT = 25;
constexpr double MARK_SIZE = 19;

// 16.5 above and 3.5 below the baseline make 20, so the body reserves a 20 by 20 square for the
// picture while the edges take no width.
const kit::ui::RunDelegate EMOTICON_EDGE { 16.5, 3.5, 0 };
const kit::ui::RunDelegate EMOTICON_BODY { 16.5, 3.5, 20 };

kit::DateComponents componentsOf(int64_t seconds)
{
    return kit::TimeZone::process().components(kit::Date(static_cast<double>(seconds)));
}

} // namespace

std::shared_ptr<ChatViewDrawDataUnit> ChatViewDrawDataUnit::initWithChatMessage(std::shared_ptr<ChatMessage> message,
    const std::shared_ptr<ChatViewDrawData>& drawData)
{
    // The stamp must be settled before the layout: createDataWithChatMessage reads
    // createdTimeHeight but never sets it.
    auto unit = std::make_shared<ChatViewDrawDataUnit>(Private {}, message, drawData);
    unit->reFreshIsShowTime();
    unit->createDataWithChatMessage(std::move(message));
    return unit;
}

// The shared data is held weakly because it keeps the units in drawDataArray; a strong pointer
// back would be a cycle that frees neither.
ChatViewDrawDataUnit::ChatViewDrawDataUnit(Private, std::shared_ptr<ChatMessage> message,
    std::weak_ptr<ChatViewDrawData> drawData)
    : chatMessage(std::move(message))
    , chatViewDrawData(std::move(drawData))
{
}

// Types without a case of their own, videos and service mail among them, are laid out as text.
int32_t ChatViewDrawDataUnit::chatViewTypeOf(int32_t msgType)
{
    switch (msgType) {
    case ChatMessage::kVoiceType:
        return Voice;
    case ChatMessage::kPhotoType:
        return Photo;
    case ChatMessage::kGiftType:
        return Gift;
    case ChatMessage::kAnimatedEmoticonType:
        return AnimatedEmoticon;
    default:
        return Text;
    }
}

// Clears the results of a layout but leaves the time stamp's fields, chatImagesAry and
// emDownFailed alone, so a row laid out again keeps its stamp and its downloaded frames or failure
// state.
void ChatViewDrawDataUnit::reFresh()
{
    chatMessage = nullptr;
    chatViewType = Text;
    chatViewHeight = 0;
    contentString.clear();
    audioLengthString.clear();
    contentFont = {};
    audioLengthFont = {};
    avatarImageRect = avatarBgImageRect = touchRect_1 = touchRect_2 = contentRect = animatingRect = sendingRect = {};
    sendingAnimating = playingAnimating = false;
    cTFrame.reset();
    drawImagesArray.clear();
    chatImage = nullptr;
    m_attributedString = {};
    m_imagesArray.clear();
}

// Decides whether the message carries a time stamp by comparing it with the nearer end of
// timeShowArray. A message no later than the first entry is a candidate for the front, as when
// older history is loaded, and one no earlier than the last for the back. One strictly between
// them gets no stamp, so the array stays in time order.
void ChatViewDrawDataUnit::reFreshIsShowTime()
{
    // This is the height a row saves by having no stamp: 15 is subtracted from heights and offsets
    // until a stamp is granted and sets it to 0.
    createdTimeHeight = 15;
    timeString.clear();
    timeStringRect = {};
    auto data = chatViewDrawData.lock();
    if (!data || !chatMessage)
        return;
    auto& stamped = data->timeShowArray;
    auto created = chatMessage->createdAt;
    auto now = [] { return static_cast<int64_t>(kit::Date::now().timeIntervalSince1970()); };
    int64_t reference = 0;
    bool toFront = false;
    if (stamped.empty()) {
        reference = now();
    } else if (created <= stamped.front()->createdAt) {
        reference = stamped.front()->createdAt;
        toFront = true;
    } else if (created >= stamped.back()->createdAt) {
        reference = stamped.back()->createdAt;
    } else {
        return;
    }
    auto ref = componentsOf(reference);
    auto message = componentsOf(created);
    // With nothing stamped yet, ref already holds the current time and is used again.
    auto fromToday = [&] { return message.day == (stamped.empty() ? ref : componentsOf(now())).day; };
    const char* format = "HH:mm:ss";
    if (ref.day == message.day) {
        // Within the reference's day a stamp needs a message from today and a gap of six minutes
        // or more: after a stamp at 10:00, a message at 10:05 gets none and one at 10:07 does. The
        // first message of an empty list is stamped regardless.
        bool close = std::abs(ref.minute - message.minute) < 6 || !fromToday();
        if (close && !stamped.empty())
            return;
    } else if (!fromToday()) {
        format = "yyyy-MM-dd";
    }
    timeString = kit::DateFormatter(format).stringFromDate(kit::Date(static_cast<double>(created)));
    createdTimeFont = Font::systemFont(12);
    auto size = kit::ui::TextMeasurer::sizeOfText(timeString, createdTimeFont);
    timeStringRect = { (data->chatViewWidth - size.width) / 2, 3, size.width, size.height };
    createdTimeHeight = 0;
    // The stamped message becomes the reference for later units, at the end it was compared with.
    stamped.insert(toFront ? stamped.begin() : stamped.end(), chatMessage);
}

// Can be called again on the same unit when its message changes. The message is taken by value
// because reFresh drops the unit's own pointer, which may be the very one passed in.
void ChatViewDrawDataUnit::createDataWithChatMessage(std::shared_ptr<ChatMessage> message)
{
    reFresh();
    chatMessage = std::move(message);
    audioLengthFont = Font::systemFont(13);
    contentFont = Font::systemFont(CONTENT_FONT_SIZE);
    if (!chatMessage)
        return;
    contentString = chatMessage->content;
    chatViewType = chatViewTypeOf(chatMessage->msgType);
    // Must be set before layOutContent, since the text appenders read the styles through this
    // pointer. Received service mail gets the blue set.
    m_styles = &textStyles(chatMessage->msgType == ChatMessage::kServiceMailType && !chatMessage->isAck);
    auto data = chatViewDrawData.lock();
    double width = data ? data->chatViewWidth : 0;
    double extraBubbleHeight = 0;
    auto content = layOutContent(extraBubbleHeight);
    placeRects(content, width, extraBubbleHeight);
    placeStatusMarks();
}

// Measures the content and sets the row height so that 15 points stay free below the bubble. For
// text of height 18 without a stamp the row is 18 + 60 - 15 = 63; the bubble starts at 10 and is
// 38 high, so it ends at 48.
Size ChatViewDrawDataUnit::layOutContent(double& extraBubbleHeight)
{
    auto T = createdTimeHeight;
    switch (chatViewType) {
    case Voice:
        chatViewHeight = 80 - T;
        return {};
    case Photo: {
        auto content = photoContent();
        chatViewHeight = content.height + 53 - T;
        return content;
    }
    case Gift:
    case AnimatedEmoticon: {
        auto content = animatedImageContent();
        if (!chatImagesAry.empty()) {
            // A gift whose frames are there gets a bubble 25 points taller than its picture; an
            // animated emoticon does not.
            extraBubbleHeight = chatViewType == Gift ? DRAWN_GIFT_LINE_HEIGHT : 0;
            chatViewHeight = content.height + 53 - T + extraBubbleHeight;
        } else {
            // The waiting picture is 62 high, and 62 + 53 gives the 115. After a failed download
            // the message's text is shown instead, with the text bubble's margins.
            chatViewHeight = emDownFailed ? content.height + 60 - T : 115 - T;
        }
        return content;
    }
    default: {
        auto content = textContent();
        chatViewHeight = content.height + 60 - T;
        return content;
    }
    }
}

// Without a stored picture a placeholder of fixed size stands in, one image while the message is
// in progress and another for the other statuses.
Size ChatViewDrawDataUnit::photoContent()
{
    auto path = filePath();
    auto photo = path ? Image::imageWithContentsOfFile(*path) : nullptr;
    if (photo) {
        chatImage = photo;
        return reSetImageSize(photo->size(), PhotoImage);
    }
    chatImage = Image::imageNamed(chatMessage->msgStatus == ChatMessage::kStatusSending ? "chat_image_d" : "chat_image_f");
    return { 80, 62 };
}

Size ChatViewDrawDataUnit::animatedImageContent()
{
    // Frames win over an earlier failure, so a download that succeeds later replaces the text.
    if (!chatImagesAry.empty() && chatImagesAry.front())
        return reSetImageSize(chatImagesAry.front()->size(), AnimatedImage);
    if (emDownFailed) {
        if (contentString.empty())
            return {};
        return kit::ui::TextMeasurer::sizeOfText(contentString, contentFont, { TEXT_WIDTH, 0 }, kit::ui::LineBreakMode::WordWrap);
    }
    chatImage = Image::imageNamed("chat_image_d");
    return { 80, 62 };
}

Size ChatViewDrawDataUnit::textContent()
{
    parseContentString(contentString);
    return sizeForDrawAttributedString(std::move(m_attributedString), TEXT_WIDTH, drawImagesArray);
}

// The attachment data holds milliseconds as text. Whole seconds are kept, so 2999 gives 2, but a
// clip shorter than a second counts as 1.
int ChatViewDrawDataUnit::voiceSeconds() const
{
    auto milliseconds = kit::intValueOfText(chatMessage->attachmentData);
    if (milliseconds > -1000 && milliseconds < 1000)
        return 1;
    return milliseconds / 1000;
}

// Places avatar and bubble from the right edge W for own messages and from the left for others.
// Each bubble's avatar side lies 55 points from that edge: an own text bubble starts at W - 85 - c
// and is c + 30 wide, so it ends at W - 55. Y is 25 under a stamp and 10 without one.
void ChatViewDrawDataUnit::placeRects(Size content, double W, double extraBubbleHeight)
{
    bool own = chatMessage->isAck;
    double Y = 25 - createdTimeHeight;
    double c = content.width, b = content.height;
    avatarImageRect = { own ? W - 50 : 14, Y + 3, 36, 36 };
    avatarBgImageRect = { own ? W - 54 : 10, Y, 44, 44 };
    // A gift or emoticon that failed to download and has no frames is shown as its text, so it
    // takes the text margins; this must agree with the height chosen in layOutContent.
    bool textBubble = chatViewType == Text || ((chatViewType == Gift || chatViewType == AnimatedEmoticon) && emDownFailed && chatImagesAry.empty());
    if (chatViewType == Voice) {
        int seconds = voiceSeconds();
        // The voice bubble grows by 3 points a second and then stops: 10 seconds give 116, 36 give
        // 194, and from 37 on it stays at 196.
        double Q = 3 * seconds < 110 ? 86 + 3 * seconds : 196;
        touchRect_1 = { own ? W - 55 - Q : 55, Y, Q, 40 };
        animatingRect = { own ? W - 100 : 70, Y + 5, 29, 29 };
        audioLengthString = kit::format("%ds", seconds);
        // While the clip is being sent its length has no place, and placeStatusMarks empties the
        // string as well.
        if (chatMessage->msgStatus != ChatMessage::kStatusSending)
            contentRect = { own ? animatingRect.x() - 30 : animatingRect.x() + 40, animatingRect.y() + 7, 30, 30 };
    } else if (textBubble) {
        touchRect_1 = { own ? W - 85 - c : 55, Y, c + 30, b + 20 };
        // The text keeps 18 points on the avatar's side of the bubble and 12 on the other,
        // mirrored between own and received messages.
        contentRect = { own ? touchRect_1.x() + 12 : 73, Y + 10, c, b };
    } else {
        touchRect_1 = { own ? W - 75 - c : 55, Y, c + 20, b + 13 + extraBubbleHeight };
        contentRect = { own ? touchRect_1.x() + 7 : 68, Y + 6, c, b };
    }
}

// Needs touchRect_1 from placeRects. The mark sits one point outside the bubble, left of an own
// message and right of a received one; touchRect_2 stays empty unless the send failed, so there is
// then no failure mark to tap.
void ChatViewDrawDataUnit::placeStatusMarks()
{
    auto status = chatMessage->msgStatus;
    Rect mark { chatMessage->isAck ? touchRect_1.x() - 20 : touchRect_1.maxX() + 1, touchRect_1.y() + 10, MARK_SIZE, MARK_SIZE };
    if (status == ChatMessage::kStatusFailed)
        touchRect_2 = mark;
    sendingAnimating = status == ChatMessage::kStatusSending;
    if (sendingAnimating) {
        sendingRect = mark;
        audioLengthString.clear();
    }
    // Status 4 is a failed message's clip playing: it animates like 3, and the failure mark is
    // absent until the status returns to failed.
    playingAnimating = status == 3 || status == 4;
}

// Every message's text has the content font, so its styles are made once for each colour.
const ChatViewDrawDataUnit::TextStyles& ChatViewDrawDataUnit::textStyles(bool receivedServiceMail)
{
    auto make = [](kit::ui::Color colour) {
        TextStyles styles;
        styles.plain.font = Font::fontWithName("Helvetica-Light", CONTENT_FONT_SIZE);
        styles.plain.strokeWidth = -1.0;
        styles.plain.foregroundColor = colour;
        styles.emoticonEdge = styles.emoticonBody = styles.plain;
        styles.emoticonEdge.runDelegate = EMOTICON_EDGE;
        // The body's letter only holds the place, so it is made transparent and the picture is
        // drawn over it.
        styles.emoticonBody.foregroundColor = kit::ui::Color::clear();
        styles.emoticonBody.runDelegate = EMOTICON_BODY;
        return styles;
    };
    // The statics live until the program ends, so a unit can keep a plain pointer to them.
    static const TextStyles black = make(kit::ui::Color::black());
    static const TextStyles blue = make(kit::ui::Color::rgb255(25, 75, 173));
    return receivedServiceMail ? blue : black;
}

void ChatViewDrawDataUnit::appendAttributedStringWithString(std::string_view text)
{
    m_attributedString.append(text, m_styles->plain);
}

// Adds three characters for one emoticon and records the index of the middle one. After "Hi" the
// edges land at 2 and 4 and the location is 3. The edges also keep the bodies of two neighbouring
// emoticons apart, since sizeForDrawAttributedString gives one run at most one picture.
void ChatViewDrawDataUnit::appendEmoticon(const std::string& imageName)
{
    m_attributedString.append(" ", m_styles->emoticonEdge);
    m_imagesArray.push_back({ imageName, m_attributedString.length() });
    m_attributedString.append("l", m_styles->emoticonBody);
    m_attributedString.append(" ", m_styles->emoticonEdge);
}

// Splits the text at bracketed codes, appending plain text and emoticon places in reading order.
// Each pass ends the loop or removes at least one character, so it terminates. If the shared data
// is gone there is no table and the text stays as written.
void ChatViewDrawDataUnit::parseContentString(std::string_view text)
{
    auto data = chatViewDrawData.lock();
    if (!data) {
        appendAttributedStringWithString(text);
        return;
    }
    const auto& table = *data->faceDictionary;
    // An emoticon's code is longer than the three characters that hold its place, so the text
    // never outgrows the message's. Its spans: one, and three for each of a few emoticons.
    m_attributedString.reserve(text.size(), 1 + 3 * EMOTICONS_EXPECTED);
    while (!text.empty()) {
        auto open = text.find('[');
        auto close = text.find(']');
        if (open == std::string_view::npos || close == std::string_view::npos) {
            appendAttributedStringWithString(text);
            return;
        }
        if (close < open) { // A stray "]" stays plain text.
            appendAttributedStringWithString(text.substr(0, open));
            text.remove_prefix(open);
            continue;
        }
        // For "[[x]" the first "[" is appended as text and the next pass looks at "[x]".
        if (text.substr(open + 1, close - open).find('[') != std::string_view::npos) {
            appendAttributedStringWithString(text.substr(0, open + 1)); // Of two "[", the first is text.
            text.remove_prefix(open + 1);
            continue;
        }
        // The code is looked up with its brackets, so the table's keys must include them.
        auto code = text.substr(open, close - open + 1);
        auto found = table.find(code);
        if (found != table.end() && !found->second.empty()) {
            appendAttributedStringWithString(text.substr(0, open));
            appendEmoticon(found->second);
        } else {
            // An unknown code, or one with an empty image name, stays visible as typed.
            appendAttributedStringWithString(text.substr(0, close + 1));
        }
        text.remove_prefix(close + 1);
    }
}

// Frames the text and turns each recorded emoticon location into a drawing rectangle. Locations
// were recorded in text order, so one index moves through them while the runs are walked; a
// location that no run covers would hold back those after it.
Size ChatViewDrawDataUnit::sizeForDrawAttributedString(kit::ui::AttributedString text, double width,
    std::vector<DrawImage>& drawImages)
{
    kit::ui::TextFramesetter framesetter(std::move(text));
    auto size = framesetter.suggestFrameSize({ width, 0 });
    // The frame gets one point more height than measured as slack for the last line; the returned
    // size leaves it out.
    cTFrame = framesetter.createFrame({ 0, 0, size.width, size.height + 1 });
    size_t next = 0;
    drawImages.reserve(drawImages.size() + m_imagesArray.size());
    for (const auto& line : cTFrame->lines()) {
        for (const auto& run : line.runs) {
            if (next == m_imagesArray.size())
                break;
            auto location = m_imagesArray[next].location;
            if (location < run.range.location || location >= run.range.location + run.range.length)
                continue;
            // The rectangle starts at the run's descent below the baseline and spans ascent plus
            // descent, with y growing upwards as in the frame's line origins.
            Rect rect { line.origin.x + run.offset, line.origin.y - run.descent, run.width, run.ascent + run.descent };
            drawImages.push_back({ std::move(m_imagesArray[next].fileName), rect });
            ++next;
        }
    }
    m_imagesArray.clear();
    m_attributedString = {};
    return size;
}

// Halves both sides until the picture fits its limit, which keeps the proportions: a 640 by 480
// photo becomes 320 by 240 and then 160 by 120.
Size ChatViewDrawDataUnit::reSetImageSize(Size size, int chatImageType)
{
    Size limit = chatImageType == PhotoImage ? Size { 200, 300 } : Size { 115, 115 };
    while (size.width > limit.width || size.height > limit.height) {
        size.width /= 2;
        size.height /= 2;
    }
    // The minimum of 30 is applied to each side alone, so a very narrow picture is stretched: 1000
    // by 20 is halved to 125 by 2.5 and then shown 30 high.
    if (size.width <= 30)
        size.width = 30;
    if (size.height <= 30)
        size.height = 30;
    return size;
}

// Names the message's file from its id and type. When there is no path, photoContent shows its
// placeholder.
std::optional<std::filesystem::path> ChatViewDrawDataUnit::filePath() const
{
    if (!chatMessage || chatMessage->msgId.empty())
        return std::nullopt; // Without an id every such message would share one file.
    switch (chatMessage->msgType) {
    case ChatMessage::kPhotoType:
        return ZelmoraLocalData::safeFilePath(ZelmoraLocalData::getCurrentUserStoreageSubDirectory("Image"), chatMessage->msgId + ".jpg");
    case ChatMessage::kVoiceType:
        return ZelmoraLocalData::safeFilePath(ZelmoraLocalData::getCurrentUserStoreageSubDirectory("Speech"), chatMessage->msgId + ".amr");
    case ChatMessage::kVideoType:
        return ZelmoraLocalData::safeFilePath(ZelmoraLocalData::getCurrentUserStoreageSubDirectory("Video"), chatMessage->msgId);
    default:
        return std::nullopt;
    }
}

} // namespace zelmora
