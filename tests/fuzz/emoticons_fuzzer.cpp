// Emoticon packs: the service's newest pack list read from JSON text and set against what is
// installed (nothing yet, or every pack in another version), then recorded as installed after
// some of the packs arrived.

#include "App/AssistRequests.h"
#include "App/EmoticonPackList.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

// The same packs, each in a version the newest list does not name.
kit::Value olderVersionsOf(const kit::Value& packs)
{
    kit::Value older = kit::Value::array();
    for (auto entry : packs) {
        if (entry.is_object())
            entry["empackver"] = "older";
        older.push_back(std::move(entry));
    }
    return older;
}

void install(const kit::Value& installed, const kit::Value& newest)
{
    zelmora::EmoticonPackList list(installed, newest);
    bool arrived = false;
    for (const auto& pack : list.packsToDownload()) {
        if ((arrived = !arrived))
            list.packDidInstall(pack.id);
    }
    fuzz::require(list.installedList().size() == newest.size(), "every pack of the newest list is recorded");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    auto value = kit::parseJson(fuzz::bytesOf(data, size));
    if (!value)
        return 0;
    auto packs = zelmora::AssistReply::read(*value).packs;
    if (packs.is_null())
        return 0;
    install(kit::Value::array(), packs);
    install(olderVersionsOf(packs), packs);
    return 0;
}
