#include "Chat/ChatFrameText.h"

#include "kit/foundation/StringCopyWarning.h"
#include "kit/foundation/Value.h"

namespace zelmora {

namespace {

std::string number(std::int64_t value) { return std::to_string(value); }

// The "ext" text of a photo: what the server needs to find the uploaded file.
std::string photoExt(const ChatMessage& message)
{
    kit::Value ext = kit::Value::object();
    ext["f_type"] = 3;
    ext["f_act"] = 2;
    ext["f_fid"] = message.linkURL;
    ext["f_fname"] = message.linkURL + ".jpg";
    return kit::toJsonText(ext);
}

std::string giftExt(const ChatMessage& message)
{
    kit::Value ext = kit::Value::object();
    ext["g_gid"] = message.attachmentData;
    ext["g_link"] = message.linkURL;
    return kit::toJsonText(ext);
}

std::string withExt(const ChatMessage& message, const std::string& content, const std::string& ext)
{
    return R"({"cmd":122,"to":)" + number(message.friendUid) + R"(,"msgtype":)" + number(message.msgType)
        + R"(,"chatmsg":")" + ChatFrameText::escaped(content) + R"(","ext":")" + ChatFrameText::escaped(ext)
        + R"(","msgid":")" + ChatFrameText::escaped(message.msgId) + R"("})";
}

} // namespace

std::string ChatFrameText::escaped(std::string_view text)
{
    std::string literal = kit::toJsonText(kit::Value(std::string(text)));
    return literal.substr(1, literal.size() - 2);
}

std::string ChatFrameText::friendsAfterTime(std::int64_t ctime)
{
    return R"({"cmd": 60,"ctime": ")" + number(ctime) + R"("})";
}

std::string ChatFrameText::onlineUsers(std::uint32_t age) { return R"({"cmd": 61, "age":)" + number(age) + "}"; }

std::string ChatFrameText::offlineMessages() { return R"({"cmd":62})"; }

std::string ChatFrameText::friendInfo(std::uint32_t uid)
{
    return R"({"cmd": 63, "uid":)" + number(uid) + R"(, "tag":1})";
}

std::string ChatFrameText::chatMessage(const ChatMessage& message)
{
    switch (message.msgType) {
    case ChatMessage::kPhotoType: return withExt(message, "", photoExt(message));
    case ChatMessage::kGiftType:
    case ChatMessage::kAnimatedEmoticonType: return withExt(message, message.content, giftExt(message));
    }
    return R"({"cmd":122,"to":)" + number(message.friendUid) + R"(,"chatmsg":")" + escaped(message.content)
        + R"(","msgid":")" + escaped(message.msgId) + R"("})";
}

KIT_FALSE_STRING_COPY_WARNING_OFF
std::string ChatFrameText::userOnlineState(const std::vector<std::uint32_t>& uids)
{
    std::string list;
    for (auto uid : uids)
        list += (list.empty() ? "" : ",") + number(uid);
    return R"({"cmd": 124,"uids":[)" + list + "]}";
}
KIT_FALSE_STRING_COPY_WARNING_ON

std::string ChatFrameText::buyService(int type, std::uint32_t uid)
{
    return R"({"cmd":125,"uid":)" + number(uid) + R"(,"type":")" + number(type) + R"("})";
}

std::string ChatFrameText::partnerNotice(int cmd, std::uint32_t uid)
{
    return R"({"cmd":)" + number(cmd) + R"(,"uid":)" + number(uid) + "}";
}

std::string ChatFrameText::blockNotice(int cmd, std::uint32_t uid)
{
    return R"({"cmd":)" + number(cmd) + R"(,"to":)" + number(uid) + "}";
}

} // namespace zelmora
