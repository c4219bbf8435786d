#include "kit/net/HttpHeaders.h"

#include <algorithm>

namespace kit {

HttpHeaders::HttpHeaders(std::initializer_list<Field> fields)
    : m_fields(fields)
{
}

// Field names are ASCII tokens: no locale lookup per character, and the case of a pair is only
// looked at where its bytes differ (a reply's names mostly come as they are looked for).
bool HttpHeaders::sameLetters(std::string_view a, std::string_view b)
{
    for (std::size_t at = 0; at < a.size(); ++at) {
        auto x = static_cast<unsigned char>(a[at]);
        auto y = static_cast<unsigned char>(b[at]);
        if (x == y)
            continue;
        // Letters differ from their other case in the 0x20 bit alone; "@" and "`" differ there too.
        unsigned folded = x | 0x20u;
        if (folded != (y | 0x20u) || folded < 'a' || folded > 'z')
            return false;
    }
    return true;
}

void HttpHeaders::set(std::string_view name, std::string value)
{
    auto first = std::find_if(m_fields.begin(), m_fields.end(), [&](const Field& f) { return namesEqual(f.first, name); });
    if (first == m_fields.end()) {
        m_fields.emplace_back(std::string(name), std::move(value));
        return;
    }
    first->second = std::move(value);
    m_fields.erase(std::remove_if(first + 1, m_fields.end(), [&](const Field& f) { return namesEqual(f.first, name); }),
        m_fields.end());
}

void HttpHeaders::add(std::string name, std::string value)
{
    m_fields.emplace_back(std::move(name), std::move(value));
}

void HttpHeaders::remove(std::string_view name)
{
    std::erase_if(m_fields, [&](const Field& f) { return namesEqual(f.first, name); });
}

std::optional<std::string> HttpHeaders::value(std::string_view name) const
{
    auto matches = [&](const Field& f) { return namesEqual(f.first, name); };
    auto field = std::find_if(m_fields.begin(), m_fields.end(), matches);
    if (field == m_fields.end())
        return std::nullopt;
    std::string joined = field->second;
    while ((field = std::find_if(field + 1, m_fields.end(), matches)) != m_fields.end())
        joined.append(", ").append(field->second);
    return joined;
}

std::vector<std::string> HttpHeaders::values(std::string_view name) const
{
    std::vector<std::string> found;
    for (const auto& field : m_fields) {
        if (namesEqual(field.first, name))
            found.push_back(field.second);
    }
    return found;
}

bool HttpHeaders::contains(std::string_view name) const
{
    return std::any_of(m_fields.begin(), m_fields.end(), [&](const Field& f) { return namesEqual(f.first, name); });
}

} // namespace kit
