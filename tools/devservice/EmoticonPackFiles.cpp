/*
 * Produces the emoticon pictures, the list describing them and one archive per pack.
 * writePictures() has to run before list(), because the archives are filled from the picture files
 * on disk. list() builds the entries from the current web address first, then names the archive
 * members after the addresses in those entries, so both agree. A mutex and the last address
 * written keep repeated calls from writing the archives again.
 */
#include "tools/devservice/EmoticonPackFiles.h"

#include "tools/devservice/DemoImages.h"
#include "tools/devservice/Digests.h"
#include "tools/devservice/ZipWriter.h"

#include <array>
#include <fstream>
#include <iterator>

namespace devservice {

namespace {

// The sizes come from the class constants. Raising a constant without adding a name here leaves a
// null pointer at the end of the array.
constexpr std::array<const char*, EmoticonPackFiles::PACKS> PACK_NAMES { "Sunny", "Sky" };
constexpr std::array<const char*, EmoticonPackFiles::ITEMS_PER_PACK> ITEM_NAMES { "Hello", "Happy", "Wow", "Hug", "Yay", "Bye" };

std::filesystem::path folderOf(const ServiceContext& context) { return context.filesDirectory / "empack"; }

// A file that can't be opened gives an empty string, not an error, so a missing picture would
// become an empty archive member.
std::string readFile(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

} // namespace

// Packs count from 1 and items from 0, so pack 1, item 0 is "1-1.png".
std::string EmoticonPackFiles::pictureName(int pack, int item) const
{
    return std::to_string(pack) + "-" + std::to_string(item + 1) + ".png";
}

kit::Status EmoticonPackFiles::writePictures() const
{
    for (int pack = 1; pack <= PACKS; ++pack) {
        for (int item = 0; item < ITEMS_PER_PACK; ++item) {
            auto path = folderOf(m_context) / pictureName(pack, item);
            if (std::filesystem::exists(path))
                continue;
            // Opening creates the file but not its folder, which must already exist.
            std::ofstream file(path, std::ios::binary | std::ios::trunc);
            file << DemoImages::encodePng(DemoImages::emoticon(pack, item));
            // Flushing brings out write errors, such as a full disk, that would otherwise stay
            // hidden in the buffer until the file closes.
            if (!file.flush())
                return kit::makeError("cannot write " + path.string());
        }
    }
    return kit::ok();
}

kit::Value EmoticonPackFiles::pack(int number) const
{
    kit::Value items = kit::Value::array();
    for (int item = 0; item < ITEMS_PER_PACK; ++item) {
        // The id joins pack and position: pack 1 starts at 101 and pack 2 ends at 206. Ids stay
        // distinct while a pack has fewer than 100 items.
        items.push_back({ { "emid", std::to_string(number * 100 + item + 1) }, { "emname", ITEM_NAMES[static_cast<size_t>(item)] },
            { "emurl", m_context.fileUrl("empack", pictureName(number, item)) } });
    }
    auto id = std::to_string(number);
    return { { "empackId", id }, { "empackver", "1." + md5Hex(m_context.urls.web).substr(0, 8) },
        { "empackname", PACK_NAMES[static_cast<size_t>(number - 1)] },
        { "empackDownloadUrl", m_context.fileUrl("empack", id + ".zip") }, { "empacklist", items } };
}

// `items` must be the list pack() made for the same number, in its order: the member's name comes
// from the entry, but its picture is found by counting along.
kit::Status EmoticonPackFiles::writeArchive(int number, const kit::Value& items) const
{
    std::vector<ZipWriter::Entry> entries;
    int item = 0;
    for (const auto& entry : items)
        entries.emplace_back(md5Hex(entry["emurl"].get<std::string>()) + ".png", readFile(folderOf(m_context) / pictureName(number, item++)));
    return ZipWriter::write(folderOf(m_context) / (std::to_string(number) + ".zip"), entries);
}

kit::Result<kit::Value> EmoticonPackFiles::list()
{
    // Held for the whole call, so two requests can't write the same archive at once or see
    // m_archivesFor halfway through a change.
    std::lock_guard lock(m_mutex);
    kit::Value packs = kit::Value::array();
    for (int number = 1; number <= PACKS; ++number)
        packs.push_back(pack(number));
    if (m_archivesFor != m_context.urls.web) {
        for (int number = 1; number <= PACKS; ++number)
            KIT_TRY(writeArchive(number, packs[static_cast<size_t>(number - 1)]["empacklist"]));
        // Set after the loop, so when an archive fails and the call ends early, the next call
        // writes them all again.
        m_archivesFor = m_context.urls.web;
    }
    return packs;
}

} // namespace devservice
