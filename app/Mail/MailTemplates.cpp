/*
 * Keeps the member's reusable mail texts as a list that callers hold in memory and write back
 * whole. load() prefers the member's own archive and otherwise takes over the older shared one.
 * add() changes the given list without writing it, so a save() has to follow.
 */
#include "Mail/MailTemplates.h"

#include "Common/ZelmoraLocalData.h"

#include "kit/foundation/Archive.h"
#include "kit/foundation/Log.h"
#include "kit/foundation/Value.h"

#include <algorithm>

namespace zelmora {

namespace {

// Wider than MailSendRequests::isBlankText(): a lone tab is blank here but counts as content for
// sending.
bool isBlankTemplate(std::string_view text)
{
    return std::all_of(text.begin(), text.end(),
        [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; });
}

} // namespace

std::vector<std::string> MailTemplates::load()
{
    return load(ZelmoraLocalData::getCurrentUserStoreagePath(kArchiveName),
        ZelmoraLocalData::mailTemplateArchivePath());
}

std::vector<std::string> MailTemplates::load(const std::filesystem::path& memberFile,
    const std::filesystem::path& olderFile)
{
    std::error_code error;
    // An existing member file settles the matter even when it is unreadable or empty: the result
    // is then an empty list, and the older texts do not come back.
    if (std::filesystem::exists(memberFile, error))
        return read(memberFile).value_or(std::vector<std::string> {});
    auto older = read(olderFile);
    if (!older)
        return {};
    // A failed copy still returns the older texts; while the member file is missing, the next load
    // tries again.
    if (!save(*older, memberFile))
        kit::log::warning("mail templates: the older templates could not be copied to the member's folder");
    return *older;
}

std::optional<std::vector<std::string>> MailTemplates::read(const std::filesystem::path& file)
{
    auto root = kit::Archive::read(file);
    if (!root || !root->is_array())
        return std::nullopt;
    std::vector<std::string> texts;
    for (const auto& entry : *root) {
        if (entry.is_string())
            texts.push_back(entry.get<std::string>());
    }
    return texts;
}

MailTemplates::AddResult MailTemplates::add(std::vector<std::string>& templates, const std::string& text)
{
    if (isBlankTemplate(text))
        return AddResult::Empty;
    if (std::find(templates.begin(), templates.end(), text) != templates.end())
        return AddResult::AlreadySaved;
    // A list of 11 is cut to 10 before the insert makes it 11 again; a longer one loaded from an
    // archive is cut the same way.
    if (templates.size() >= kMaxTemplates)
        templates.resize(kMaxTemplates - 1);
    templates.insert(templates.begin(), text);
    return AddResult::Added;
}

bool MailTemplates::save(const std::vector<std::string>& templates)
{
    return save(templates, ZelmoraLocalData::getCurrentUserStoreagePath(kArchiveName));
}

bool MailTemplates::save(const std::vector<std::string>& templates, const std::filesystem::path& file)
{
    kit::Value root = kit::Value::array();
    for (const auto& text : templates)
        root.push_back(text);
    return !kit::Archive::write(file, root).isError();
}

} // namespace zelmora
