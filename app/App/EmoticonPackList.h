#pragma once

// The emoticon packs: the installed list (user defaults `eminfo`, the service's entries with the
// texts `empackId`, `empackver` and `empackDownloadUrl`) against the newest list the service sent.
//
// Which packs to fetch: with nothing installed, every pack of the newest list; otherwise each pack
// whose id is installed under another version. A pack whose id is not installed yet is not fetched
// then, and is recorded as installed all the same.
//
// What `eminfo` records as archives arrive: the newest list, except that a pack still being fetched,
// or whose archive could not be stored or opened, keeps its installed entry, or, when it had none,
// an entry with an empty version, so that the next start fetches it again.
//
// The list is rebuilt after every archive, so building it costs one pass over both lists: the
// installed entries are looked up by id, never searched.

#include "kit/foundation/Value.h"

#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace zelmora {

class EmoticonPackList {
public:
    struct Pack {
        std::string id;
        std::string url;
        bool operator==(const Pack&) const = default;
        auto operator<=>(const Pack&) const = default;
    };

    EmoticonPackList() = default;
    EmoticonPackList(kit::Value installed, kit::Value newest);

    const std::vector<Pack>& packsToDownload() const { return m_downloads; }
    // The pack's archive was unpacked: its newest entry stands from now on.
    void packDidInstall(const std::string& id) { m_waiting.erase(id); }
    kit::Value installedList() const;

private:
    struct Installed {
        std::size_t firstEntry = 0; // The entry of m_installed kept while the pack waits.
        std::set<std::string> versions;
    };

    void indexInstalled();
    void choosePacks();
    bool isChanged(const kit::Value& newestEntry) const;
    kit::Value entryToRecord(const kit::Value& newestEntry) const;

    kit::Value m_installed = kit::Value::array();
    kit::Value m_newest = kit::Value::array();
    std::unordered_map<std::string, Installed> m_installedById;
    std::vector<Pack> m_downloads;
    std::set<std::string> m_waiting;
};

} // namespace zelmora
