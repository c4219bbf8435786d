// Emoticon packs: archive bytes unpacked into a folder of their own, with small limits so that a
// bomb is met quickly. Nothing may land outside the folder.

#include "App/EmoticonPackArchive.h"
#include "kit/foundation/FileManager.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto& root = fuzz::storageRoot();
    auto archive = root / "pack.zip", folder = root / "unpacked" / "Emoticon";
    std::error_code ignored;
    std::filesystem::remove_all(root / "unpacked", ignored);
    if (kit::FileManager::writeFileAtomically(archive, fuzz::bytesOf(data, size)).isError())
        return 0;
    (void)zelmora::EmoticonPackArchive::unpack(archive, folder, { .entryBytes = 1 << 20, .packBytes = 4 << 20 });
    for (const auto& item : std::filesystem::recursive_directory_iterator(root / "unpacked", ignored)) {
        auto relative = item.path().lexically_relative(root / "unpacked");
        fuzz::require(relative.begin() != relative.end() && *relative.begin() == "Emoticon", "nothing lands outside the folder");
        fuzz::require(!item.is_symlink(), "no link is made");
    }
    return 0;
}
