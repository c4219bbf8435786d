/*
 * Turns a character into an index letter by direct lookup in a text resource with one byte per
 * character. The resource is read on the first call and kept for the rest of the run.
 */
#include "Extends/HanziInitialLetter.h"

#include "kit/foundation/Bundle.h"
#include "kit/foundation/FileManager.h"
#include "kit/foundation/Log.h"

#include <string>

namespace zelmora {

namespace {

constexpr char16_t kFirstHanzi = u'\u4E00';
constexpr char16_t kLastHanzi = u'\u9FA5';
// Both ends count: 0x9FA5 - 0x4E00 + 1 = 20902 entries.
constexpr size_t kTableSize = kLastHanzi - kFirstHanzi + 1;

// One letter per character from U+4E00 to U+9FA5, generated from the Unicode Han database by
// scripts/generate-hanzi-initials.py and shipped as a resource.
std::string loadTable()
{
    auto path = kit::Bundle::main().pathForResource("hanziInitialTable", "txt");
    auto table = path ? kit::FileManager::readFile(*path) : kit::Result<std::string>(kit::makeError("missing"));
    // The exact size is required because the lookup indexes the table without a further check.
    if (table.isError() || table.value().size() != kTableSize) {
        kit::log::error("hanziInitialTable.txt is missing or damaged; Chinese names are not indexed");
        return {};
    }
    return std::move(table).value();
}

const std::string& hanziInitialTable()
{
    // Initialised once, even with several threads calling; a failed load is kept too, as an empty
    // table, so the error is logged once.
    static const std::string table = loadTable();
    return table;
}

} // namespace

char hanziInitialLetter(char16_t character)
{
    const std::string& table = hanziInitialTable();
    if (character >= kFirstHanzi && character <= kLastHanzi && !table.empty())
        return table[character - kFirstHanzi];
    return static_cast<char>(character & 0xFF);
}

} // namespace zelmora
