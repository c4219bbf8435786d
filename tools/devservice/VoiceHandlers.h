#pragma once

// Voice messages on the main API host. `/soundmsg/send.php` keeps the clip (`stream`) that the
// signed-in member (`from`) sends another (`to`) and answers its message id under
// `msgid.outbox_id`; `/soundmsg/download.php` gives a clip back to its sender (`boxtype` "outbox")
// or its recipient ("inbox") as the clip's bytes, and JSON when it cannot.
//
// Clips are files "<id>.amr" under files/voice, each with "<id>.json" beside it (from, to, length,
// content, sent). Ids are numbers counted up from 500001. A new data folder gets one demo clip,
// sent by the first generated member to the demo account.

#include "tools/devservice/HostServer.h"
#include "tools/devservice/ServiceContext.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

namespace devservice {

class VoiceHandlers {
public:
    static constexpr int NOT_A_CLIP = -2;
    static constexpr int NOT_THE_SENDER = -3;
    static constexpr int NO_SUCH_MEMBER = -4;
    static constexpr int NO_SUCH_MESSAGE = -5;
    static constexpr int NOT_STORED = -6;
    // A whole minute of 12.2 kbit/s frames with room to spare.
    static constexpr std::size_t MAX_CLIP_BYTES = 200 * 1024;
    static constexpr std::int64_t FIRST_ID = 500001;

    explicit VoiceHandlers(ServiceContext& context)
        : m_context(context)
    {
    }

    void install(HostServer& api);

    // Told of every clip sent as a mail (one that carries a `content`), once it is stored.
    using MailClip =
        std::function<void(std::int64_t from, std::int64_t to, std::int64_t length, const std::string& content)>;
    void setOnMailClip(MailClip mailClip) { m_onMailClip = std::move(mailClip); }

    struct Clip {
        std::int64_t from = 0;
        std::int64_t to = 0;
        std::int64_t length = 0; // ms
        std::string content;
    };
    // Keeps a clip and answers its message id; nothing when it cannot be stored.
    std::optional<std::string> storeClip(const Clip& clip, const std::string& bytes);

private:
    void send(Exchange& exchange);
    void download(Exchange& exchange);
    void seedDemoClip();
    std::filesystem::path folder() const { return m_context.filesDirectory / "voice"; }
    std::int64_t nextId() const; // The caller holds m_mutex.

    ServiceContext& m_context;
    std::mutex m_mutex;
    MailClip m_onMailClip;
};

} // namespace devservice
