/*
 * Keeps voice clips as pairs of files and serves them back, with the folder as the only index.
 * send() checks token, sender, recipient and clip before storeClip() writes, and tells the mail
 * callback last. storeClip() holds the mutex from choosing an id to the last write, so two
 * requests cannot take the same number.
 */
#include "tools/devservice/VoiceHandlers.h"

#include "tools/devservice/TokenGate.h"

#include "kit/foundation/FileManager.h"

#include <opencore-amrnb/interf_enc.h>

#include <cmath>
#include <memory>

namespace devservice {

namespace {

constexpr std::string_view kMagic = "#!AMR\n";

bool isClip(const std::string& bytes)
{
    // The header alone, 6 bytes, is no clip. The frames after it are not decoded here.
    return bytes.size() > kMagic.size() && bytes.size() <= VoiceHandlers::MAX_CLIP_BYTES && bytes.starts_with(kMagic);
}

// Two seconds of a hummed phrase: a 140 Hz voice with its harmonics, three syllables rising and
// falling, encoded as the client records (12.2 kbit/s, no silence suppression).
std::string demoClipBytes()
{
    std::unique_ptr<void, void (*)(void*)> encoder(Encoder_Interface_init(0), Encoder_Interface_exit);
    std::string clip(kMagic);
    // A frame is 20 ms, 160 samples at 8000 Hz, so 100 of them make two seconds. An MR122 frame
    // takes 32 bytes, which just fits `encoded`.
    short frame[160];
    unsigned char encoded[32];
    for (int index = 0; index < 100; ++index) {
        for (int i = 0; i < 160; ++i) {
            // Time runs on across frames, so the wave does not jump at their borders.
            double t = (index * 160 + i) / 8000.0;
            // Above 0 up to 2/3 s and again from 4/3 s to 2 s; max() makes the stretch between
            // them silent.
            double syllable = std::max(0.0, std::sin(M_PI * 1.5 * t));
            double voice = 0;
            for (int harmonic = 1; harmonic <= 6; ++harmonic)
                voice += std::sin(2 * M_PI * 140 * harmonic * t) / harmonic;
            // The six harmonics add up to less than 2.45, so a sample stays below 9800 and fits a
            // short.
            frame[i] = short(4000 * syllable * voice);
        }
        int bytes = Encoder_Interface_Encode(encoder.get(), MR122, frame, encoded, 0);
        clip.append(reinterpret_cast<const char*>(encoded), std::size_t(std::max(bytes, 0)));
    }
    return clip;
}

} // namespace

void VoiceHandlers::install(HostServer& api)
{
    seedDemoClip();
    api.route("/soundmsg/send.php", [this](Exchange& exchange) { send(exchange); });
    api.route("/soundmsg/download.php", [this](Exchange& exchange) { download(exchange); });
}

std::int64_t VoiceHandlers::nextId() const
{
    // One past the highest id, not the first gap: 500001.amr and 500003.amr give 500004. A folder
    // that cannot be read gives FIRST_ID.
    std::int64_t next = FIRST_ID;
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(folder(), ignored)) {
        if (entry.path().extension() == ".amr")
            next = std::max<std::int64_t>(next, std::atoll(entry.path().stem().c_str()) + 1);
    }
    return next;
}

std::optional<std::string> VoiceHandlers::storeClip(const Clip& clip, const std::string& bytes)
{
    std::lock_guard lock(m_mutex);
    std::string id = std::to_string(nextId());
    kit::Value record = { { "from", clip.from }, { "to", clip.to }, { "length", clip.length }, { "content", clip.content },
        { "sent", m_context.now() } };
    // The record goes first because nextId() counts only .amr files: if the clip then fails, its
    // id is given out again and the stray record overwritten.
    if (kit::FileManager::writeFileAtomically(folder() / (id + ".json"), kit::toJsonText(record)).isError()
        || kit::FileManager::writeFileAtomically(folder() / (id + ".amr"), bytes).isError())
        return std::nullopt;
    return id;
}

void VoiceHandlers::seedDemoClip()
{
    std::error_code ignored;
    // Anything in the folder stops the seeding, so a restart adds no second demo clip.
    if (std::filesystem::exists(folder(), ignored) && !std::filesystem::is_empty(folder(), ignored))
        return;
    auto demo = m_context.members.findByAccount(m_context.options.demoAccount);
    auto sender = m_context.members.find(10001);
    if (demo && sender && sender->uid != demo->uid)
        (void)storeClip({ sender->uid, demo->uid, 2000, "" }, demoClipBytes());
}

void VoiceHandlers::send(Exchange& exchange)
{
    auto uid = TokenGate::admit(m_context, exchange);
    if (!uid)
        return;
    if (exchange.integer("from", 0) != *uid)
        return exchange.replyJson({ { "retcode", NOT_THE_SENDER }, { "error", "from is not the signed-in member" } });
    auto to = exchange.integer("to", 0);
    if (!m_context.members.find(to))
        return exchange.replyJson({ { "retcode", NO_SUCH_MEMBER }, { "error", "no such member" } });
    auto file = exchange.fields().files.find("stream");
    if (file == exchange.fields().files.end() || !isClip(file->second.content))
        return exchange.replyJson({ { "retcode", NOT_A_CLIP }, { "error", "stream is no voice clip" } });
    auto id = storeClip({ *uid, to, exchange.integer("length", 0), exchange.value("content") }, file->second.content);
    if (!id)
        return exchange.replyJson({ { "retcode", NOT_STORED }, { "error", "the clip could not be stored" } });
    // Runs after storeClip() has let go of the mutex, so the callback may store a clip itself.
    if (m_onMailClip && exchange.fields().has("content"))
        m_onMailClip(*uid, to, exchange.integer("length", 0), exchange.value("content"));
    exchange.replyJson({ { "retcode", 1 }, { "error", "" }, { "msgid", { { "outbox_id", *id } } } });
}

void VoiceHandlers::download(Exchange& exchange)
{
    auto uid = TokenGate::admit(m_context, exchange);
    if (!uid)
        return;
    auto id = exchange.integer("msgid", 0);
    auto record = kit::FileManager::readFile(folder() / (std::to_string(id) + ".json"));
    auto clip = kit::FileManager::readFile(folder() / (std::to_string(id) + ".amr"));
    auto meta = record.isError() ? std::nullopt : kit::parseJson(record.value());
    // A boxtype other than "outbox", or none, counts as the inbox.
    const char* party = exchange.value("boxtype") == "outbox" ? "from" : "to";
    const kit::Value* owner = meta ? kit::findValue(*meta, party) : nullptr;
    // The record's party, the token's member and the request's uid must all agree, so uid is
    // required here although TokenGate lets it be absent. Somebody else's clip gets the same
    // answer as one that does not exist.
    bool mine = owner && owner->is_number() && kit::longLongValue(*owner) == *uid && exchange.integer("uid", 0) == *uid;
    if (clip.isError() || !mine)
        return exchange.replyJson({ { "retcode", NO_SUCH_MESSAGE }, { "error", "no such voice message" } });
    exchange.replyBytes(clip.value(), "audio/amr");
}

} // namespace devservice
