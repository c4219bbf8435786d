/*
 * Picks single entries out of a push payload and replaces missing or unusable ones with defaults,
 * so a partly filled payload still gives a result. The entry returned by zmEntry is meant to be
 * passed to jumpOf.
 */
#include "App/PushPayload.h"

#include "kit/foundation/Value.h"

namespace zelmora {

kit::Value PushPayload::zmEntry(const kit::Value& payload)
{
    const kit::Value* zm = kit::findValue(payload, "zm");
    return zm ? *zm : kit::Value();
}

PendingJump PushPayload::jumpOf(const kit::Value& zm)
{
    PendingJump jump(1);
    // The null value zmEntry gives for a push without the entry ends here, with code 1 and no
    // parameter.
    if (!zm.is_object())
        return jump;
    if (const kit::Value* go = kit::findValue(zm, "go"))
        jump.toDoIndex = uint32_t(kit::intValue(*go).value_or(1));
    if (const kit::Value* link = kit::findValue(zm, "link"))
        jump.jumpParaInfo = kit::stringValue(*link);
    return jump;
}

long PushPayload::launchBadge(const kit::Value& payload)
{
    const kit::Value* aps = kit::findValue(payload, "aps");
    const kit::Value* badge = aps ? kit::findValue(*aps, "badge") : nullptr;
    auto number = badge ? kit::longLongValue(*badge) : std::nullopt;
    return number ? long(*number) : 1;
}

std::string PushPayload::alertText(const kit::Value& payload)
{
    const kit::Value* aps = kit::findValue(payload, "aps");
    const kit::Value* alert = aps ? kit::findValue(*aps, "alert") : nullptr;
    return alert ? kit::stringValue(*alert).value_or("") : std::string();
}

std::string PushPayload::deviceTokenDescription(const std::vector<std::uint8_t>& token)
{
    static constexpr char digits[] = "0123456789abcdef";
    std::string text;
    for (size_t i = 0; i < token.size(); ++i) {
        // The blank goes before bytes 4, 8 and so on, never at the start or the end. The high half
        // of a byte is written first, so 0x0A becomes "0a".
        if (i > 0 && i % 4 == 0)
            text += ' ';
        text += digits[token[i] >> 4];
        text += digits[token[i] & 0xF];
    }
    return text;
}

} // namespace zelmora
