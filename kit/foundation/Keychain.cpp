/*
 * Stores secrets in a JSON file, with the attributes readable and each value sealed by libsodium
 * under a device key held in a file beside it. Every lookup or change takes the mutex, loads all
 * items through loadRecords() and picks one with a Matcher; changes then rewrite the whole file
 * through saveRecords(). Between calls only the device key stays in memory, tied to the path it
 * came from, so deviceKey() must run with the mutex held. A damaged file is reported and not
 * overwritten, since that would lose the items or the means to open them.
 */
#include "kit/foundation/Keychain.h"

#include "kit/foundation/Digest.h"
#include "kit/foundation/FileManager.h"
#include "kit/foundation/Log.h"
#include "kit/foundation/Paths.h"
#include "kit/foundation/Value.h"

#include <sodium.h>

#include <algorithm>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace kit {

namespace fs = std::filesystem;

namespace {

// An item as the file holds it: the attributes in the clear, the value sealed.
struct Record {
    // Its `data` is empty in a stored record; the plain value travels only in the Items passed in
    // and out.
    Keychain::Item attributes;
    // Nonce, authentication tag and encrypted bytes in a row; base64 is used only in the file.
    std::string sealed;
};
using Records = std::vector<Record>;

// The JSON keys for both loading and saving. recordFromValue() wants every one, so a name added
// here makes files saved without it count as damaged.
constexpr const char* AttributeNames[] = { "service", "account", "generic", "label", "description" };

std::string* attributeOf(Keychain::Item& item, std::string_view name)
{
    if (name == "service")
        return &item.service;
    if (name == "account")
        return &item.account;
    if (name == "generic")
        return &item.generic;
    // Any name not matched above means the description, so a new attribute needs its own branch.
    return name == "label" ? &item.label : &item.description;
}

fs::path keychainFolder()
{
    fs::path folder = Paths::library() / "Keychain";
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        log::warning("keychain: cannot create its folder");
    return folder;
}

bool sodiumReady()
{
    static const bool ready = ::sodium_init() >= 0;
    return ready;
}

std::optional<Record> recordFromValue(const Value& value)
{
    Record record;
    for (const char* name : AttributeNames) {
        const Value* text = findValue(value, name);
        if (!text || !text->is_string())
            return std::nullopt;
        *attributeOf(record.attributes, name) = text->get<std::string>();
    }
    const Value* sealed = findValue(value, "data");
    auto bytes = sealed && sealed->is_string() ? digest::base64Decode(sealed->get<std::string>()) : std::nullopt;
    if (!bytes)
        return std::nullopt;
    record.sealed = std::move(*bytes);
    return record;
}

Result<Records> loadRecords()
{
    fs::path file = Keychain::itemsPath();
    // No file yet means no items. An unreadable one must stay an error: if it were taken as empty,
    // the next save would replace everything in it.
    if (!FileManager::fileExists(file))
        return Records {};
    auto bytes = FileManager::readFile(file);
    auto document = bytes.isError() ? std::nullopt : parseJson(bytes.value());
    const Value* items = document ? findValue(*document, "items") : nullptr;
    if (!items || !items->is_array())
        return makeError("keychain: the items file is damaged; it is left as it is");
    Records records;
    for (const Value& item : *items) {
        auto record = recordFromValue(item);
        // Skipping the item instead would drop it from the file at the next save.
        if (!record)
            return makeError("keychain: an item in the items file is damaged; the file is left as it is");
        records.push_back(std::move(*record));
    }
    return records;
}

Status saveRecords(const Records& records)
{
    Value items = Value::array();
    for (const auto& record : records) {
        Keychain::Item attributes = record.attributes;
        Value item = Value::object();
        for (const char* name : AttributeNames)
            item[name] = *attributeOf(attributes, name);
        item["data"] = digest::base64Encode(record.sealed);
        items.push_back(std::move(item));
    }
    Value document = { { "version", 1 }, { "items", std::move(items) } };
    return FileManager::writeFileAtomically(Keychain::itemsPath(), toJsonText(document, 1), FileProtection::OwnerOnly);
}

// 5 plain bytes give 24 of nonce, 16 of tag and 5 encrypted, 45 in all. The nonce is random for
// each call, because using one twice under the same key would reveal how the two texts relate.
std::string seal(const std::string& key, std::string_view plain)
{
    std::string out(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + plain.size(), '\0');
    auto nonce = reinterpret_cast<unsigned char*>(out.data());
    ::randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    ::crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES, reinterpret_cast<const unsigned char*>(plain.data()),
        plain.size(), nonce, reinterpret_cast<const unsigned char*>(key.data()));
    return out;
}

std::optional<std::string> open(const std::string& key, std::string_view sealed)
{
    // Even an empty value takes 40 bytes. With fewer than that, the unsigned size of `plain` would
    // wrap round to a huge number.
    if (sealed.size() < crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES)
        return std::nullopt;
    auto nonce = reinterpret_cast<const unsigned char*>(sealed.data());
    auto box = nonce + crypto_secretbox_NONCEBYTES;
    size_t boxSize = sealed.size() - crypto_secretbox_NONCEBYTES;
    std::string plain(boxSize - crypto_secretbox_MACBYTES, '\0');
    // Fails when the key is a different one or a byte was changed, as the tag no longer fits.
    if (::crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(plain.data()), box, boxSize, nonce,
            reinterpret_cast<const unsigned char*>(key.data())) != 0)
        return std::nullopt;
    return plain;
}

// Publishes a new key with link(), which never replaces: when another process got there first,
// its key wins and ours is dropped before anything was sealed with it.
Result<std::string> createKey(const fs::path& path)
{
    std::string key(crypto_secretbox_KEYBYTES, '\0');
    ::randombytes_buf(key.data(), key.size());
    fs::path temp = path.parent_path() / (".device.key." + std::to_string(::getpid()));
    KIT_TRY(FileManager::writeFileAtomically(temp, key, FileProtection::OwnerOnly));
    // The temporary is complete by now, so another process that sees the final name never reads
    // half a key.
    int linked = ::link(temp.c_str(), path.c_str());
    // Saved at once, as unlink() may change errno.
    int linkError = errno;
    ::unlink(temp.c_str());
    if (linked == 0)
        return key;
    if (linkError != EEXIST)
        return makeError("keychain: cannot store the device key");
    auto existing = FileManager::readFile(path);
    if (existing.isError())
        return makeError("keychain: cannot read the device key");
    return std::move(existing).value();
}

using Matcher = std::function<bool(const Keychain::Item&)>;

Records::iterator findRecord(Records& records, const Matcher& matches)
{
    return std::find_if(records.begin(), records.end(), [&](const Record& r) { return matches(r.attributes); });
}

// The matcher holds views, not copies: the caller's strings must outlive it.
Matcher serviceAndAccount(std::string_view service, std::string_view account)
{
    return [service, account](const Keychain::Item& item) { return item.service == service && item.account == account; };
}

} // namespace

// Never deleted, so code still running while the process exits can use it.
Keychain& Keychain::shared()
{
    static Keychain* keychain = new Keychain;
    return *keychain;
}

// Makes the next use read the key file again. The bytes are wiped before clear(), which alone
// would leave them in the buffer.
void Keychain::resetShared()
{
    Keychain& keychain = shared();
    std::lock_guard lock(keychain.m_mutex);
    ::sodium_memzero(keychain.m_key.data(), keychain.m_key.size());
    keychain.m_key.clear();
    keychain.m_keyFile.clear();
}

fs::path Keychain::itemsPath()
{
    return keychainFolder() / "items.json";
}

fs::path Keychain::keyPath()
{
    return keychainFolder() / "device.key";
}

Result<std::string> Keychain::deviceKey(bool createIfMissing) const
{
    fs::path file = keyPath();
    // The path is compared too: once the library folder changes, the old folder's key must not
    // seal items in the new one.
    if (!m_key.empty() && m_keyFile == file)
        return m_key;
    if (!sodiumReady())
        return makeError("keychain: libsodium did not start");
    Result<std::string> key = FileManager::fileExists(file) ? FileManager::readFile(file)
        : createIfMissing                                    ? createKey(file)
                                                             : Result<std::string>(makeError("keychain: no device key yet", ItemNotFound));
    if (key.isError())
        return key;
    // seal() and open() read this many bytes whatever the string holds. A damaged key is not
    // replaced, because existing items open only with the one that sealed them.
    if (key.value().size() != crypto_secretbox_KEYBYTES)
        return makeError("keychain: the device key is damaged; it is left as it is");
    m_key = key.value();
    m_keyFile = file;
    return key;
}

// Gives the first match in file order. An absent item, a damaged file and a value that does not
// open all come back as none; only the last two are logged.
std::optional<Keychain::Item> Keychain::findMatching(const std::function<bool(const Item&)>& matches) const
{
    std::lock_guard lock(m_mutex);
    auto records = loadRecords();
    if (records.isError()) {
        log::error(records.error().message);
        return std::nullopt;
    }
    auto found = findRecord(records.value(), matches);
    if (found == records.value().end())
        return std::nullopt;
    // A lookup never makes a key: a new one could not open what was sealed before.
    auto key = deviceKey(false);
    auto data = key.isError() ? std::nullopt : open(key.value(), found->sealed);
    if (!data) {
        log::error("keychain: an item's value cannot be opened with this device key");
        return std::nullopt;
    }
    Item item = found->attributes;
    item.data = std::move(*data);
    return item;
}

std::optional<Keychain::Item> Keychain::find(std::string_view service, std::string_view account) const
{
    return findMatching(serviceAndAccount(service, account));
}

std::optional<Keychain::Item> Keychain::findByService(std::string_view service) const
{
    return findMatching([service](const Item& item) { return item.service == service; });
}

std::optional<Keychain::Item> Keychain::findByGeneric(std::string_view generic) const
{
    return findMatching([generic](const Item& item) { return item.generic == generic; });
}

Status Keychain::add(const Item& item)
{
    std::lock_guard lock(m_mutex);
    KIT_TRY_ASSIGN(records, loadRecords());
    // Checked before the key is asked for, so a refused item does not create one.
    if (findRecord(records, serviceAndAccount(item.service, item.account)) != records.end())
        return makeError("keychain: the item exists already", DuplicateItem);
    KIT_TRY_ASSIGN(key, deviceKey(true));
    Record record { item, seal(key, item.data) };
    record.attributes.data.clear();
    records.push_back(std::move(record));
    return saveRecords(records);
}

Status Keychain::update(const Item& item)
{
    return update(item.service, item.account, item);
}

Status Keychain::update(std::string_view service, std::string_view account, const Item& replacement)
{
    std::lock_guard lock(m_mutex);
    KIT_TRY_ASSIGN(records, loadRecords());
    auto found = findRecord(records, serviceAndAccount(service, account));
    if (found == records.end())
        return makeError("keychain: no such item", ItemNotFound);
    auto clash = findRecord(records, serviceAndAccount(replacement.service, replacement.account));
    // Finding itself is no clash, so a replacement may keep its service and account; moving
    // ("mail", "a") to ("mail", "b") fails if the latter is taken.
    if (clash != records.end() && clash != found)
        return makeError("keychain: the item exists already", DuplicateItem);
    KIT_TRY_ASSIGN(key, deviceKey(true));
    // Only the loaded copy changes here; the file stays as it was until saveRecords() replaces it.
    found->attributes = replacement;
    found->attributes.data.clear();
    found->sealed = seal(key, replacement.data);
    return saveRecords(records);
}

Status Keychain::remove(std::string_view service, std::string_view account)
{
    std::lock_guard lock(m_mutex);
    KIT_TRY_ASSIGN(records, loadRecords());
    auto found = findRecord(records, serviceAndAccount(service, account));
    if (found == records.end())
        return makeError("keychain: no such item", ItemNotFound);
    // No device key is needed, so an item whose value cannot be opened can still be removed.
    records.erase(found);
    return saveRecords(records);
}

} // namespace kit
