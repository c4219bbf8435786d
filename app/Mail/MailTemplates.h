#pragma once

// The member's own mail texts kept for reuse, newest first, at most 11 and no two equal, in the
// archive "mailTempt.dat" of the member's storage folder (an array of texts). Members of an older
// version kept theirs in "zmmailTemplate.dat" directly in the documents folder, shared by all
// members: a member without a file of their own starts from that one, which is then copied to the
// member's folder.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zelmora {

class MailTemplates {
public:
    static constexpr size_t kMaxTemplates = 11;
    static constexpr const char* kArchiveName = "mailTempt.dat";

    enum class AddResult { Empty, AlreadySaved, Added };

    // The signed-in member's templates, migrating the older archive when the member has none.
    static std::vector<std::string> load();
    static std::vector<std::string> load(const std::filesystem::path& memberFile,
        const std::filesystem::path& olderFile);
    // The texts of an archive; nothing when it is missing or holds no array.
    static std::optional<std::vector<std::string>> read(const std::filesystem::path& file);

    // A text blank after trimming white space and line breaks is refused; an equal text (compared
    // as given) is kept where it is; otherwise the oldest beyond ten goes and the text comes first.
    static AddResult add(std::vector<std::string>& templates, const std::string& text);
    // Archives the templates for the signed-in member; false when the file could not be written.
    [[nodiscard]] static bool save(const std::vector<std::string>& templates);
    [[nodiscard]] static bool save(const std::vector<std::string>& templates, const std::filesystem::path& file);
};

} // namespace zelmora
