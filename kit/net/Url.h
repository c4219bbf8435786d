#pragma once

// A parsed URL. Text that may not stand in a URL (a blank, non-ASCII text, a malformed escape, a
// bad port) gives no URL: escape it first with kit::url::escapeUrlText. A text without a scheme is a
// relative URL whose whole text is its path; a connection refuses it as unsupported.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace kit {

class Url {
public:
    static std::optional<Url> parse(std::string_view text);
    Url() = default; // The empty relative URL.

    // The text the URL was made from, unchanged.
    const std::string& absoluteString() const { return parts().text; }
    const std::string& scheme() const { return parts().scheme; } // Lower case; empty when relative.
    const std::string& host() const { return parts().host; }     // Without IPv6 brackets.
    std::optional<int> port() const { return parts().port; }
    int effectivePort() const;                                   // The scheme's default when none is given.
    const std::string& rawPath() const { return parts().rawPath; } // Escapes kept.
    std::string path() const;                                    // Escapes decoded (raw when they do not decode).
    const std::optional<std::string>& query() const { return parts().query; } // Without "?"; empty is not absent.
    const std::optional<std::string>& fragment() const { return parts().fragment; }
    // Like the platform's path helper: "/a/b.jpg" -> "b.jpg", "/a/" -> "a", "/" -> "/".
    std::string lastPathComponent() const;
    bool isHttp() const { return scheme() == "http" || scheme() == "https"; }

    bool operator==(const Url& other) const { return absoluteString() == other.absoluteString(); }

private:
    struct Parts {
        std::string text;
        std::string scheme;
        std::string host;
        std::optional<int> port;
        std::string rawPath;
        std::optional<std::string> query;
        std::optional<std::string> fragment;
    };
    static bool parseAuthority(std::string_view authority, Parts& parts);
    const Parts& parts() const;

    // A request's URL is copied into its connection, its transfer and its response: the parts are
    // shared, never changed once parsed, so that a copy costs no allocation.
    std::shared_ptr<const Parts> m_parts;
};

} // namespace kit
