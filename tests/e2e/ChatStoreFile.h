#pragma once

// Reading the signed-in member's chat store from outside the program.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace e2e {

// The chat store under the documents folder, wherever the member's folder is.
std::optional<std::filesystem::path> chatStore(const std::filesystem::path& documents);

// The columns of every stored message, oldest first, each row joined by "|" (NULL reads as "").
std::vector<std::string> storedMessages(const std::filesystem::path& file,
    const std::string& columns = "friendUid, content");

// The partner of the first stored message whose text is `content`; nothing when none is stored.
std::optional<std::string> partnerOf(const std::vector<std::string>& rows, const std::string& content);

} // namespace e2e
