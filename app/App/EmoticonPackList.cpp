#include "App/EmoticonPackList.h"

#include "Extends/NSDictionary+Additions.h"

#include <algorithm>

namespace zelmora {

namespace {

std::string packId(const kit::Value& entry) { return getStringValueForKey(entry, "empackId", ""); }
std::string packVersion(const kit::Value& entry) { return getStringValueForKey(entry, "empackver", ""); }

kit::Value arrayOrEmpty(kit::Value list) { return list.is_array() ? std::move(list) : kit::Value::array(); }

bool isNewVersionOf(const kit::Value& newest, const kit::Value& installed)
{
    std::string id = packId(newest);
    return !id.empty() && id == packId(installed) && packVersion(newest) != packVersion(installed);
}

void addOnce(std::vector<EmoticonPackList::Pack>& packs, const kit::Value& entry)
{
    EmoticonPackList::Pack pack { packId(entry), getStringValueForKey(entry, "empackDownloadUrl", "") };
    if (std::find(packs.begin(), packs.end(), pack) == packs.end())
        packs.push_back(std::move(pack));
}

} // namespace

EmoticonPackList::EmoticonPackList(kit::Value installed, kit::Value newest)
    : m_installed(arrayOrEmpty(std::move(installed)))
    , m_newest(arrayOrEmpty(std::move(newest)))
    , m_downloads(choosePacks(m_installed, m_newest))
{
    for (const auto& pack : m_downloads)
        m_waiting.insert(pack.id);
}

std::vector<EmoticonPackList::Pack> EmoticonPackList::choosePacks(const kit::Value& installed, const kit::Value& newest)
{
    std::vector<Pack> packs;
    for (const auto& entry : newest) {
        if (!entry.is_object())
            continue;
        if (installed.empty()) {
            addOnce(packs, entry);
            continue;
        }
        bool changed = std::any_of(installed.begin(), installed.end(),
            [&](const kit::Value& old) { return isNewVersionOf(entry, old); });
        if (changed)
            addOnce(packs, entry);
    }
    return packs;
}

kit::Value EmoticonPackList::installedList() const
{
    kit::Value list = kit::Value::array();
    for (const auto& entry : m_newest)
        list.push_back(entryToRecord(entry));
    return list;
}

kit::Value EmoticonPackList::entryToRecord(const kit::Value& newestEntry) const
{
    std::string id = packId(newestEntry);
    if (!m_waiting.contains(id))
        return newestEntry;
    auto installed = std::find_if(m_installed.begin(), m_installed.end(),
        [&](const kit::Value& old) { return old.is_object() && packId(old) == id; });
    if (installed != m_installed.end())
        return *installed;
    kit::Value unfetched = newestEntry;
    unfetched["empackver"] = "";
    return unfetched;
}

} // namespace zelmora
