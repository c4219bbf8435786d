#pragma once

// A parsed URL. Text that may not stand in a URL (a blank, non-ASCII text, a malformed escape, a
// bad port) gives no URL: escape it first with kit::url::escapeUrlText. A text without a scheme is a
// relative URL whose whole text is its path; a connection refuses it as unsupported.

#include <optional>
#include <string>
#include <string_view>

namespace kit {

class Url {
public:
    static std::optional<Url> parse(std::string_view text);
    Url() = default; // The empty relative URL.

    // The text the URL was made from, unchanged.
    const std::string& absoluteString() const { return m_text; }
    const std::string& scheme() const { return m_scheme; }       // Lower case; empty when relative.
    const std::string& host() const { return m_host; }           // Without IPv6 brackets.
    std::optional<int> port() const { return m_port; }
    int effectivePort() const;                                   // The scheme's default when none is given.
    const std::string& rawPath() const { return m_rawPath; }     // Escapes kept.
    std::string path() const;                                    // Escapes decoded (raw when they do not decode).
    const std::optional<std::string>& query() const { return m_query; } // Without "?"; empty is not absent.
    const std::optional<std::string>& fragment() const { return m_fragment; }
    // Like the platform's path helper: "/a/b.jpg" -> "b.jpg", "/a/" -> "a", "/" -> "/".
    std::string lastPathComponent() const;
    bool isHttp() const { return m_scheme == "http" || m_scheme == "https"; }

    bool operator==(const Url& other) const { return m_text == other.m_text; }

private:
    bool parseAuthority(std::string_view authority);

    std::string m_text;
    std::string m_scheme;
    std::string m_host;
    std::optional<int> m_port;
    std::string m_rawPath;
    std::optional<std::string> m_query;
    std::optional<std::string> m_fragment;
};

} // namespace kit
