/*
 * Writes a member's own changes into the member store. Both handlers run the same way: TokenGate
 * yields the member id, the input is gathered into a map from field code to text, and one
 * setFields call stores the map. Because storing comes last, a refused request changes nothing.
 */
#include "tools/devservice/OwnProfileHandlers.h"

#include "tools/devservice/TokenGate.h"

#include <array>
#include <charconv>
#include <map>
#include <string>
#include <utility>

namespace devservice {

namespace {

// The codes 127 to 137 all lie in a range isEditable accepts. updateMatch does not call
// isEditable, so a code added here becomes writable without that test.
constexpr std::array<std::pair<const char*, const char*>, 11> kMatchParameters { {
    { "nemin_age", "127" },
    { "nemax_age", "128" },
    { "nemin_height", "129" },
    { "nemax_height", "130" },
    { "needcer", "131" },
    { "nemarriage", "132" },
    { "needucation", "133" },
    { "needucation_up", "134" },
    { "needphoto", "135" },
    { "work_location1", "136" },
    { "work_sublocation1", "137" },
} };

} // namespace

void OwnProfileHandlers::install(HostServer& api)
{
    api.route("/uic/infoupdate.php", [this](Exchange& exchange) { updateUserInfo(exchange); });
    api.route("/reg/register_match.php", [this](Exchange& exchange) { updateMatch(exchange); });
}

bool OwnProfileHandlers::isEditable(std::string_view code)
{
    int number = 0;
    auto [end, error] = std::from_chars(code.data(), code.data() + code.size(), number);
    // The whole text must be a plain number: "12a" stops early and "0127" has a leading zero,
    // which would make a second spelling of 127. An empty code already fails in from_chars, so
    // front() is not reached for it.
    if (error != std::errc() || end != code.data() + code.size() || code.front() == '0')
        return false;
    return (number >= 100 && number <= 137) || (number >= 145 && number <= 187) || number == 206 || number == 231;
}

void OwnProfileHandlers::updateUserInfo(Exchange& exchange)
{
    auto uid = TokenGate::admit(m_context, exchange);
    if (!uid)
        return;
    auto userinfo = kit::parseJson(exchange.value("userinfo"));
    if (!userinfo || !userinfo->is_object())
        return exchange.replyJson({ { "retcode", NOT_AN_OBJECT }, { "msg", "userinfo is no JSON object" } });
    std::map<std::string, std::string> fields;
    for (const auto& [code, value] : userinfo->items()) {
        // One bad entry refuses the whole update, including good fields read before it. A JSON
        // number such as 170 is refused too: values must be strings.
        if (!isEditable(code) || !value.is_string())
            return exchange.replyJson(
                { { "retcode", NOT_EDITABLE }, { "msg", "field " + code + " cannot be changed" } });
        fields[code] = value.get<std::string>();
    }
    if (!m_context.members.setFields(*uid, fields))
        return exchange.replyJson({ { "retcode", NOT_STORED }, { "msg", "the profile could not be stored" } });
    exchange.replyJson({ { "retcode", 1 }, { "msg", "" } });
}

void OwnProfileHandlers::updateMatch(Exchange& exchange)
{
    auto uid = TokenGate::admit(m_context, exchange);
    if (!uid)
        return;
    std::map<std::string, std::string> fields;
    for (const auto& [parameter, code] : kMatchParameters) {
        // A parameter that is absent leaves its stored condition as it was, while one sent empty
        // is passed on as empty text.
        if (exchange.fields().has(parameter))
            fields[code] = exchange.value(parameter);
    }
    if (!m_context.members.setFields(*uid, fields))
        return exchange.replyJson({ { "retcode", NOT_STORED }, { "msg", "the match conditions could not be stored" } });
    exchange.replyJson({ { "retcode", 1 }, { "msg", "" } });
}

} // namespace devservice
