// Archives and user defaults read from disk: a damaged or hostile file must read as absent or as
// a document, and user defaults loaded from it must still save the next change.

#include "kit/foundation/Archive.h"
#include "kit/foundation/FileManager.h"
#include "kit/foundation/UserDefaults.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    (void)fuzz::storageRoot();
    auto bytes = fuzz::bytesOf(data, size);
    auto file = kit::UserDefaults::storePath();
    if (kit::FileManager::writeFileAtomically(file, bytes).isError())
        return 0;
    if (auto document = kit::Archive::read(file))
        (void)kit::Archive::containsNull(*document);
    kit::UserDefaults::resetStandard();
    auto& defaults = kit::UserDefaults::standard();
    (void)defaults.boolForKey("sound");
    (void)defaults.stringForKey("eminfo");
    (void)defaults.objectForKey("AppleLanguages");
    defaults.setBool("fuzzed", true);
    fuzz::require(defaults.synchronize(), "a change after loading any file is saved");
    kit::UserDefaults::resetStandard();
    fuzz::require(kit::UserDefaults::standard().boolForKey("fuzzed"), "the saved change reads back");
    return 0;
}
