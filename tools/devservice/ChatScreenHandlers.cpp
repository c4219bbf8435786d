/*
 * Answers three HTTP requests of the chat screen: storing a photo, fetching it, and paying a
 * stamp. Each handler first passes the token gate, which yields the signed-in uid, and then
 * requires the `uid` field to equal it, so a token cannot act for another member. An upload leaves
 * a record and an image under one numeric id, and a download reads the record back to decide who
 * may see the image. Uploads share the id counter, guarded by the mutex.
 */
#include "tools/devservice/ChatScreenHandlers.h"

#include "tools/devservice/Digests.h"
#include "tools/devservice/GreetingStore.h"
#include "tools/devservice/TokenGate.h"

#include "kit/foundation/FileManager.h"

#include <algorithm>
#include <cctype>

namespace devservice {

namespace {

// Looks at the size and the three leading marker bytes and decodes nothing. An upload of exactly 3
// bytes fails, and one of exactly MAX_PHOTO_BYTES passes.
bool isJpeg(const std::string& bytes)
{
    return bytes.size() > 3 && bytes.size() <= ChatScreenHandlers::MAX_PHOTO_BYTES && bytes.starts_with("\xFF\xD8\xFF");
}

// The id becomes part of a file name, so letting through nothing but digits keeps separators and
// dots out of the path. The lambda takes unsigned char because std::isdigit is undefined for
// negative values. Twenty digits leave room for any positive 64-bit id.
bool isDigits(const std::string& text)
{
    return !text.empty() && text.size() <= 20
        && std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); });
}

// A party of a stored photo's record; 0 when the record names none.
std::int64_t storedUid(const kit::Value& record, const char* party)
{
    const kit::Value* uid = kit::findValue(record, party);
    return uid && uid->is_number() ? kit::longLongValue(*uid).value_or(0) : 0;
}

} // namespace

// The routes capture `this`, so this object must outlive the server's use of them.
void ChatScreenHandlers::install(HostServer& api)
{
    api.route("/photo/http_tandel_file_upload.php", [this](Exchange& exchange) { uploadPhoto(exchange); });
    api.route("/photo/http_tandel_file_get.php", [this](Exchange& exchange) { downloadPhoto(exchange); });
    api.route("/mobile/mobile_paychat.php", [this](Exchange& exchange) { payChat(exchange); });
}

void ChatScreenHandlers::uploadPhoto(Exchange& exchange)
{
    auto uid = TokenGate::admit(m_context, exchange);
    if (!uid)
        return;
    if (exchange.integer("uid", 0) != *uid || exchange.integer("from_uid", 0) != *uid)
        return exchange.replyJson({ { "retcode", NOT_THE_SENDER }, { "error", "uid is not the signed-in member" } });
    auto to = exchange.integer("to_uid", 0);
    if (!m_context.members.find(to))
        return exchange.replyJson({ { "retcode", NO_SUCH_MEMBER }, { "error", "no such member" } });
    auto file = exchange.fields().files.find("upload_file");
    if (file == exchange.fields().files.end() || !isJpeg(file->second.content))
        return exchange.replyJson({ { "retcode", NOT_A_PHOTO }, { "error", "upload_file is no JPEG photo" } });
    std::lock_guard lock(m_mutex);
    // Ids rise even when the clock stands still or steps back: with now() at 1000 the first id is
    // 1000000 and the next is 1000001. After a restart the counter is 0 again, and the clock term
    // carries the ids on.
    m_lastId = std::max(m_lastId + 1, m_context.now() * 1000);
    std::string id = std::to_string(m_lastId);
    kit::Value record = { { "from", *uid }, { "to", to } };
    // The record goes first, and a failure there skips the image, so an image is not written
    // without its parties. If the image write fails, the record stays behind, and a download of
    // that id ends in NO_SUCH_PHOTO.
    if (kit::FileManager::writeFileAtomically(folder() / (id + ".json"), kit::toJsonText(record)).isError()
        || kit::FileManager::writeFileAtomically(folder() / (id + ".jpg"), file->second.content).isError())
        return exchange.replyJson({ { "retcode", NOT_STORED }, { "error", "the photo could not be stored" } });
    exchange.replyJson({ { "retcode", 1 }, { "file_id", id } });
}

// A malformed id, a missing record, a stranger's request and a missing image end in the same
// reply, so the caller can't tell whether another member's photo exists.
void ChatScreenHandlers::downloadPhoto(Exchange& exchange)
{
    auto uid = TokenGate::admit(m_context, exchange);
    if (!uid)
        return;
    std::string id = exchange.value("file_id");
    auto other = exchange.integer("from_uid", 0);
    auto record = isDigits(id) ? kit::FileManager::readFile(folder() / (id + ".json"))
                               : kit::Result<std::string>(kit::makeError("bad id"));
    auto meta = record.isError() ? std::nullopt : kit::parseJson(record.value());
    auto from = meta ? storedUid(*meta, "from") : 0;
    auto to = meta ? storedUid(*meta, "to") : 0;
    // Both directions of the pair count. For a photo from 5 to 9, uid 9 with from_uid 5 passes and
    // so does uid 5 with from_uid 9, but uid 9 with from_uid 7 does not.
    bool party = exchange.integer("uid", 0) == *uid && ((from == *uid && to == other) || (to == *uid && from == other));
    auto photo = party ? kit::FileManager::readFile(folder() / (id + ".jpg"))
                       : kit::Result<std::string>(kit::makeError("not yours"));
    if (photo.isError())
        return exchange.replyJson({ { "retcode", NO_SUCH_PHOTO }, { "error", "no such photo" } });
    exchange.replyBytes(photo.value(), "image/jpeg");
}

void ChatScreenHandlers::payChat(Exchange& exchange)
{
    auto uid = TokenGate::admit(m_context, exchange);
    if (!uid)
        return;
    auto to = exchange.integer("to_uid", 0);
    if (exchange.integer("uid", 0) != *uid || !m_context.members.find(to))
        return exchange.replyJson({ { "retcode", PAY_NO_MEMBER } });
    // The parts are joined without separators: uid 12, to_uid 34, word W and `_t` 99 hash the text
    // "1234W99". The client must build the same text in the same order.
    auto expected =
        md5Hex(std::to_string(*uid) + std::to_string(to) + m_context.options.chatPayWord + exchange.value("_t"));
    if (!equalInConstantTime(expected, exchange.value("rh")))
        return exchange.replyJson({ { "retcode", PAY_BAD_SIGNATURE } });
    // Taking the stamp comes last, so a request with an unknown member or a wrong signature costs
    // nothing.
    if (!m_stamps.takeStamp(*uid))
        return exchange.replyJson({ { "retcode", PAY_NO_STAMP } });
    exchange.replyJson({ { "retcode", 0 }, { "num", m_stamps.stamps(*uid) } });
}

} // namespace devservice
