/*
 * Compares the installed and the newest entries by pack id to decide what to download and what to
 * record as installed. The constructor works in a fixed order: the index must stand before packs
 * are chosen, and the chosen packs fill the set of waiting ids. packDidInstall shrinks that set,
 * and installedList reads it to decide which entry each pack gets.
 */
#include "App/EmoticonPackList.h"

#include "Extends/NSDictionary+Additions.h"

namespace zelmora {

namespace {

std::string packId(const kit::Value& entry)
{
    return getWholeStringValueForKey(entry, "empackId", "");
}
std::string packVersion(const kit::Value& entry)
{
    return getWholeStringValueForKey(entry, "empackver", "");
}

kit::Value arrayOrEmpty(kit::Value list) { return list.is_array() ? std::move(list) : kit::Value::array(); }

} // namespace

EmoticonPackList::EmoticonPackList(kit::Value installed, kit::Value newest)
    : m_installed(arrayOrEmpty(std::move(installed)))
    , m_newest(arrayOrEmpty(std::move(newest)))
{
    indexInstalled();
    choosePacks();
    for (const auto& pack : m_downloads)
        m_waiting.insert(pack.id);
}

void EmoticonPackList::indexInstalled()
{
    for (std::size_t index = 0; index < m_installed.size(); ++index) {
        const kit::Value& entry = m_installed[index];
        if (!entry.is_object())
            continue;
        // For a repeated id the first entry's index is kept, and later entries only add their
        // versions.
        auto [found, added] = m_installedById.try_emplace(packId(entry), Installed { index, {} });
        found->second.versions.insert(packVersion(entry));
    }
}

void EmoticonPackList::choosePacks()
{
    std::set<Pack> chosen;
    for (const auto& entry : m_newest) {
        if (!entry.is_object() || (!m_installed.empty() && !isChanged(entry)))
            continue;
        // Repeats are dropped by id and address together, so one id with two addresses is
        // downloaded twice but waits as a single id.
        Pack pack { packId(entry), getWholeStringValueForKey(entry, "empackDownloadUrl", "") };
        if (chosen.insert(pack).second)
            m_downloads.push_back(std::move(pack));
    }
}

// Installed under any other version: an id installed twice counts as changed if either differs.
bool EmoticonPackList::isChanged(const kit::Value& newestEntry) const
{
    std::string id = packId(newestEntry);
    auto installed = m_installedById.find(id);
    if (id.empty() || installed == m_installedById.end())
        return false;
    const auto& versions = installed->second.versions;
    // Two different versions cannot both equal the newest one, so more than one is already a
    // change: "1" and "2" installed against a newest "2" is fetched.
    return versions.size() > 1 || !versions.contains(packVersion(newestEntry));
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
    if (!newestEntry.is_object())
        return newestEntry;
    std::string id = packId(newestEntry);
    if (!m_waiting.contains(id))
        return newestEntry;
    if (auto installed = m_installedById.find(id); installed != m_installedById.end())
        return m_installed[installed->second.firstEntry];
    kit::Value unfetched = newestEntry;
    unfetched["empackver"] = "";
    return unfetched;
}

} // namespace zelmora
