/*
 * Turns place names into codes by asking a replaceable source, so the look-up rules do not depend
 * on the shared state. Callers find the location code first and pass it on to narrow the
 * sub-location.
 */
#include "App/PlaceCodeLookup.h"

#include "Common/ShareData.h"

#include "kit/foundation/Text.h"
#include "kit/foundation/Value.h"

namespace zelmora {

PlaceCodeLookup::PlaceCodeLookup(std::string language, CodeSource codes)
    : m_language(std::move(language))
    , m_codes(std::move(codes))
{
}

PlaceCodeLookup PlaceCodeLookup::withShareData(std::string language)
{
    return PlaceCodeLookup(std::move(language), [](const std::string& name, std::string_view property, int index) {
        return ShareData::sharedInstance().getUserinfoIndexFor(kit::Value(name), property, index);
    });
}

bool PlaceCodeLookup::trimsNames(std::string_view language)
{
    return language.empty() || language.find("zh") != std::string_view::npos;
}

std::string PlaceCodeLookup::lookupName(const std::string& name) const
{
    if (name.empty() || !trimsNames(m_language))
        return name;
    // The empty name was returned above, so the length less one cannot fall below zero.
    return kit::text::substringTo(name, kit::text::utf16Length(name) - 1);
}

std::optional<std::string> PlaceCodeLookup::locationCode(const std::string& name) const
{
    return m_codes(lookupName(name), "100", 0);
}

std::optional<std::string> PlaceCodeLookup::subLocationCode(const std::string& name, std::string_view locationCode) const
{
    std::string text = lookupName(name);
    for (int index = 0;; ++index) {
        auto code = m_codes(text, "101", index);
        if (!code)
            return std::nullopt;
        // The whole of locationCode is compared with the code's first two characters: "11" accepts
        // "1105" and passes over "2205". The search goes on until the source has no further code.
        if (code->size() >= 2 && (locationCode.empty() || code->compare(0, 2, locationCode) == 0))
            return code;
    }
}

} // namespace zelmora
