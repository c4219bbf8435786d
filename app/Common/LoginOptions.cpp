/*
 * Keeps two sign-in flags as texts in one archive. Reading starts from the defaults of the struct
 * and lets each usable entry override its own flag.
 */
#include "Common/LoginOptions.h"

#include "Common/ZelmoraLocalData.h"

#include "kit/foundation/Archive.h"
#include "kit/foundation/Format.h"
#include "kit/foundation/Value.h"

namespace zelmora {

namespace {

void readFlag(const kit::Value& archive, const char* key, bool& flag)
{
    const kit::Value* entry = kit::findValue(archive, key);
    auto text = entry ? kit::stringValue(*entry) : std::nullopt;
    // Without a usable text the flag is left untouched, which is how the caller's default
    // survives.
    if (text && !text->empty())
        flag = kit::boolValueOfText(*text);
}

} // namespace

LoginOptions LoginOptions::read()
{
    LoginOptions options;
    auto archive = kit::Archive::read(ZelmoraLocalData::loginArchivePath());
    if (!archive || !archive->is_object())
        return options;
    readFlag(*archive, "rempwd", options.rempwd);
    readFlag(*archive, "autologin", options.autologin);
    return options;
}

kit::Status LoginOptions::write(const LoginOptions& options)
{
    // Both entries are written each time, so to change one flag, read the options first and write
    // them back.
    kit::Value archive {
        { "rempwd", kit::format("%d", int(options.rempwd)) },
        { "autologin", kit::format("%d", int(options.autologin)) },
    };
    return kit::Archive::write(ZelmoraLocalData::loginArchivePath(), archive);
}

} // namespace zelmora
