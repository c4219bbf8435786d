/*
 * Keeps names and values unescaped and escapes them only when text() writes them, so comparing
 * lists and reading parameters() work on the plain texts.
 */
#include "Connect/ParameterList.h"

#include "kit/net/UrlEscaping.h"

namespace zelmora {

ParameterList& ParameterList::add(std::string name, std::string value)
{
    m_parameters.emplace_back(std::move(name), std::move(value));
    return *this;
}

ParameterList& ParameterList::append(const ParameterList& other)
{
    m_parameters.insert(m_parameters.end(), other.m_parameters.begin(), other.m_parameters.end());
    return *this;
}

std::string ParameterList::text() const
{
    std::string text;
    // Each pair brings its own leading "&", so the result can follow existing parameters directly;
    // a value "a&b" is written as "a%26b".
    for (const auto& [name, value] : m_parameters) {
        text.append("&").append(kit::url::escapeParameterValue(name));
        text.append("=").append(kit::url::escapeParameterValue(value));
    }
    return text;
}

} // namespace zelmora
