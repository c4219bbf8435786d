/*
 * Turns keys into user-visible texts. A lookup takes the language from LANG and the folder from
 * the bundle, rebuilds the shared table when either differs from what was loaded, and then reads
 * the key from it. Loading runs each .strings file through a hand-written parser and puts the
 * entries into the table, English first and the chosen localization over it. One mutex guards the
 * table and is held through loading too, so threads wait for a load rather than repeat it.
 */
#include "kit/foundation/Localized.h"

#include "kit/foundation/Bundle.h"
#include "kit/foundation/FileManager.h"
#include "kit/foundation/Log.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <cstdlib>
#include <mutex>
#include <unordered_map>

namespace kit {

namespace fs = std::filesystem;

namespace {

using Entries = std::vector<std::pair<std::string, std::string>>;

// Writes one code point as one to four UTF-8 bytes. The lead byte marks the length and holds the
// top bits, and each further byte holds six more: 0x4E2D becomes E4 B8 AD. The last byte has the
// same form in every multi-byte case, so it is pushed once at the end. Surrogates are not checked
// here; the caller replaces them first.
void appendUtf8(std::string& out, unsigned code)
{
    if (code < 0x80) {
        out.push_back(char(code));
        return;
    }
    if (code < 0x800) {
        out.push_back(char(0xC0 | (code >> 6)));
    } else if (code < 0x10000) {
        out.push_back(char(0xE0 | (code >> 12)));
        out.push_back(char(0x80 | ((code >> 6) & 0x3F)));
    } else {
        out.push_back(char(0xF0 | (code >> 18)));
        out.push_back(char(0x80 | ((code >> 12) & 0x3F)));
        out.push_back(char(0x80 | ((code >> 6) & 0x3F)));
    }
    out.push_back(char(0x80 | (code & 0x3F)));
}

// Reads the .strings grammar by hand: it is small, and errors must name their line.
class StringsParser {
public:
    explicit StringsParser(std::string_view text) : m_text(text) { }

    // Gives entries only when the whole text parses; a failure anywhere discards those already
    // read.
    Result<Entries> parse()
    {
        Entries entries;
        // Blanks are skipped before each atEnd() test, so a comment after the last ';' does not
        // start another entry.
        for (skipBlanksAndComments(); !atEnd() && !m_failed; skipBlanksAndComments())
            parseEntry(entries);
        if (m_failed)
            return makeError("line " + std::to_string(m_failedLine) + ": " + m_failure);
        return entries;
    }

private:
    bool atEnd() const { return m_pos >= m_text.size(); }
    char peek(size_t ahead = 0) const { return m_pos + ahead < m_text.size() ? m_text[m_pos + ahead] : '\0'; }

    // Keeps the first failure only. parseEntry() carries on for a few steps after one, and those
    // would otherwise replace the real cause with follow-on errors.
    void fail(std::string message)
    {
        if (m_failed)
            return;
        m_failed = true;
        m_failure = std::move(message);
        m_failedLine = 1 + size_t(std::count(m_text.begin(), m_text.begin() + std::min(m_pos, m_text.size()), '\n'));
    }

    void skipBlanksAndComments()
    {
        for (;;) {
            while (!atEnd() && std::isspace(static_cast<unsigned char>(peek())))
                ++m_pos;
            if (peek() == '/' && peek(1) == '/') {
                size_t end = m_text.find('\n', m_pos);
                m_pos = end == std::string_view::npos ? m_text.size() : end;
            } else if (peek() == '/' && peek(1) == '*') {
                size_t end = m_text.find("*/", m_pos + 2);
                if (end == std::string_view::npos)
                    return fail("unterminated comment");
                m_pos = end + 2;
            } else {
                return;
            }
        }
    }

    void expect(char c, const char* what)
    {
        skipBlanksAndComments();
        if (peek() != c)
            return fail(std::string("expected ") + what);
        ++m_pos;
    }

    void parseEntry(Entries& entries)
    {
        std::string key = quoted();
        expect('=', "'='");
        std::string value = m_failed ? std::string() : quoted();
        expect(';', "';'");
        if (!m_failed)
            entries.emplace_back(std::move(key), std::move(value));
    }

    std::string quoted()
    {
        skipBlanksAndComments();
        std::string out;
        if (peek() != '"') {
            fail("expected a quoted text");
            return out;
        }
        // Starts behind the opening quote. escape() stops on the escape's last character, so the
        // loop's own step moves past it, and an escaped quote does not end the text.
        for (++m_pos; !atEnd() && peek() != '"' && !m_failed; ++m_pos) {
            if (peek() == '\\')
                escape(out);
            else
                out.push_back(peek());
        }
        if (atEnd())
            fail("unterminated text");
        // Steps over the closing quote, or one past the end after an unterminated text, which
        // atEnd() and peek() allow for.
        ++m_pos;
        return out;
    }

    // On entry m_pos is at the backslash; on exit at the escape's last character.
    void escape(std::string& out)
    {
        char c = peek(1);
        m_pos += 1;
        switch (c) {
        case 'n': out.push_back('\n'); return;
        case 't': out.push_back('\t'); return;
        case 'r': out.push_back('\r'); return;
        case '"': case '\\': case '\'': out.push_back(c); return;
        case 'U': case 'u': return unicodeEscape(out);
        default: fail(std::string("unknown escape \\") + c);
        }
    }

    // \Uxxxx escapes are UTF-16 units; a surrogate pair becomes one character.
    void unicodeEscape(std::string& out)
    {
        // m_pos is at the U here, so the digits start one further on and the fourth is at m_pos +
        // 4.
        auto unit = hexUnit(m_pos + 1);
        if (!unit)
            return fail("\\U needs four hex digits");
        m_pos += 4;
        unsigned code = *unit;
        // A high half joins only with a low half in the escape right behind it: D83D and DE00 give
        // 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. Any other follower stays unread for quoted()
        // to take by itself, and the high half becomes 0xFFFD.
        if (code >= 0xD800 && code < 0xDC00 && peek(1) == '\\' && (peek(2) == 'U' || peek(2) == 'u')) {
            auto low = hexUnit(m_pos + 3);
            if (low && *low >= 0xDC00 && *low < 0xE000) {
                code = 0x10000 + ((code - 0xD800) << 10) + (*low - 0xDC00);
                m_pos += 6;
            }
        }
        appendUtf8(out, code >= 0xD800 && code < 0xE000 ? 0xFFFD : code); // A lone surrogate is no character.
    }

    // Gives the value of exactly four hex digits, or nothing. The start is clamped because substr
    // throws beyond the end, and the digits are checked first because strtoul would also accept
    // signs, blanks and shorter runs.
    std::optional<unsigned> hexUnit(size_t at) const
    {
        std::string digits(m_text.substr(std::min(at, m_text.size()), 4));
        auto isHex = [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; };
        if (digits.size() != 4 || !std::all_of(digits.begin(), digits.end(), isHex))
            return std::nullopt;
        return unsigned(std::strtoul(digits.c_str(), nullptr, 16));
    }

    std::string_view m_text;
    size_t m_pos = 0;
    bool m_failed = false;
    std::string m_failure;
    size_t m_failedLine = 0;
};

// The bundle's localizations: the development one, which has every key, and the Chinese one.
constexpr const char* kDevelopmentLocalization = "en";
constexpr const char* kChineseLocalization = "zh-Hans";

// The texts together with the folder and localization they were loaded for, which localized()
// compares to see whether they still fit. The mutex guards all the other fields.
struct Table {
    std::mutex mutex;
    fs::path resources;
    std::string localization;
    bool loaded = false;
    std::unordered_map<std::string, std::string> texts;
};

// Allocated once and never freed, so lookups still work while other statics are being destroyed.
Table& table()
{
    static Table* shared = new Table;
    return *shared;
}

// The phone names Chinese by its script, where a locale names the region it is written in.
std::string chineseByScript(const std::string& language)
{
    if (language == "zh" || language == "zh-CN" || language == "zh-SG")
        return "zh-Hans";
    if (language == "zh-TW" || language == "zh-HK" || language == "zh-MO")
        return "zh-Hant";
    return language;
}

// Chinese in either script reads the simplified table, the one the bundle has; anything else English.
const char* localizationFor(std::string_view language)
{
    return language == "zh" || language.starts_with("zh-") ? kChineseLocalization : kDevelopmentLocalization;
}

// Localizable.strings first, then the area files by name, so the load order never depends on the disk.
std::vector<fs::path> stringsFiles(const fs::path& folder)
{
    std::vector<fs::path> files;
    for (auto& item : FileManager::listRecursively(folder)) {
        if (item.extension() == ".strings" && item.parent_path() == folder)
            files.push_back(item);
    }
    // Stable, so the remaining files keep their listed order, which decides whose text wins when a
    // key is defined twice.
    std::stable_partition(files.begin(), files.end(), [](auto& f) { return f.filename() == "Localizable.strings"; });
    return files;
}

// Adds one file's texts; the first definition of a key wins. A file that cannot be read or parsed
// adds nothing, and the others still load.
void loadFile(const fs::path& file, std::unordered_map<std::string, std::string>& texts)
{
    auto bytes = FileManager::readFile(file);
    auto entries = bytes.isError() ? Result<Entries>(bytes.error()) : parseStrings(bytes.value());
    if (entries.isError()) {
        log::error("strings file " + file.filename().string() + " skipped: " + entries.error().message);
        return;
    }
    for (auto& [key, value] : entries.value()) {
        if (!texts.emplace(key, value).second)
            log::warning("strings key \"" + key + "\" defined twice; " + file.filename().string() + " ignored");
    }
}

std::unordered_map<std::string, std::string> loadFolder(const fs::path& folder)
{
    std::unordered_map<std::string, std::string> texts;
    for (auto& file : stringsFiles(folder))
        loadFile(file, texts);
    return texts;
}

// The chosen localization's texts over the development ones, so a key it lacks still reads in English.
void loadTable(Table& shared, const fs::path& resources, const std::string& localization)
{
    shared.texts = loadFolder(resources / (std::string(kDevelopmentLocalization) + ".lproj"));
    if (localization != kDevelopmentLocalization) {
        // insert_or_assign replaces the English text, where the emplace used in loadFile() would
        // keep it.
        for (auto& [key, value] : loadFolder(resources / (localization + ".lproj")))
            shared.texts.insert_or_assign(key, std::move(value));
    }
    shared.resources = resources;
    shared.localization = localization;
    shared.loaded = true;
}

} // namespace

Result<Entries> parseStrings(std::string_view text)
{
    return StringsParser(text).parse();
}

// A change of LANG or of the bundle folder takes effect at the next call, without
// reloadLocalizedStrings(). The text is returned as a copy, so it stays valid when another thread
// rebuilds the table.
std::string localized(std::string_view key)
{
    fs::path resources = Bundle::main().resourcesDirectory();
    std::string localization = localizationFor(preferredLanguages().front());
    Table& shared = table();
    std::lock_guard lock(shared.mutex);
    if (!shared.loaded || shared.resources != resources || shared.localization != localization)
        loadTable(shared, resources, localization);
    auto found = shared.texts.find(std::string(key));
    return found == shared.texts.end() ? std::string(key) : found->second;
}

// Clears only the flag; the old texts stay in memory until the next localized() replaces them.
void reloadLocalizedStrings()
{
    Table& shared = table();
    std::lock_guard lock(shared.mutex);
    shared.loaded = false;
}

std::vector<std::string> preferredLanguages()
{
    const char* lang = std::getenv("LANG");
    std::string name = lang ? lang : "";
    // Cutting the encoding and modifier first lets "C.UTF-8" count as "C" below, while
    // "zh_TW.UTF-8" goes on as "zh_TW", "zh-TW" and at last "zh-Hant". With neither sign present
    // the whole name stays.
    name = name.substr(0, name.find_first_of(".@"));
    if (name.empty() || name == "C" || name == "POSIX")
        return { "en" };
    std::replace(name.begin(), name.end(), '_', '-');
    return { chineseByScript(name) };
}

} // namespace kit
