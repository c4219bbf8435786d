#pragma once

// Texts from outside that a member is shown (a nickname, a mail's subject or body, an introduction,
// a chat message): kept to at most kMaxBytes of UTF-8, cut after the last whole character that fits,
// so that no screen lays out or keeps more than a person reads. Far more than a member writes into
// one text, far less than a reply or a chat frame may carry.

#include <cstddef>
#include <string>
#include <string_view>

namespace zelmora {

class ShownText {
public:
    static constexpr std::size_t kMaxBytes = 8 * 1024;

    // The longest start of `text` within `maxBytes` that ends between two characters.
    static std::string_view within(std::string_view text, std::size_t maxBytes = kMaxBytes);
    // Cuts `text` to within(text, maxBytes); whether it was longer.
    static bool cut(std::string& text, std::size_t maxBytes = kMaxBytes);
};

} // namespace zelmora
