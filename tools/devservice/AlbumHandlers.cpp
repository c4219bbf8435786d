/*
 * Lists, deletes and stores album photos and fills in demo albums. An upload is decoded first and
 * then stored as pending; list shows pending photos just to their owner, and on request, and
 * filters them out otherwise. Demo albums are created on demand by seedDemoAlbum, which has to run
 * before the album is read, as list does here.
 */
#include "tools/devservice/AlbumHandlers.h"

#include "tools/devservice/AlbumPictures.h"
#include "tools/devservice/TokenGate.h"

namespace devservice {

namespace {

constexpr std::size_t MAX_UPLOAD_BYTES = 4 * 1024 * 1024;

// One digit per entry in list order, 1 for pending: three photos with the last one pending give
// 0,0,1. No entries give an empty string.
std::string joined(const std::vector<AlbumStore::Entry>& entries)
{
    std::string flags;
    for (const auto& entry : entries)
        flags += std::string(flags.empty() ? "" : ",") + (entry.pending ? "1" : "0");
    return flags;
}

} // namespace

void AlbumHandlers::install(HostServer& api)
{
    api.route("/photo/http_get.php", [this](Exchange& exchange) { list(exchange); });
    api.route("/photo/http_delete.php", [this](Exchange& exchange) { remove(exchange); });
}

void AlbumHandlers::list(Exchange& exchange)
{
    std::optional<std::int64_t> viewer;
    // The token is checked here only with access=1; otherwise viewer stays empty and own below is
    // false.
    if (exchange.integer("access", 0) == 1 && !(viewer = TokenGate::admit(m_context, exchange)))
        return;
    const auto looked = exchange.integer("looked_uid", 0);
    if (!m_context.members.find(looked))
        return exchange.replyJson({ { "retcode", NO_SUCH_MEMBER }, { "msg", "no such member" } });
    seedDemoAlbum(m_context, m_store, looked);
    const bool own = viewer && *viewer == looked && exchange.integer("ifself", 0) == 1;
    auto entries = m_store.list(looked, m_context.now());
    if (!own)
        std::erase_if(entries, [](const AlbumStore::Entry& entry) { return entry.pending; });
    kit::Value urls = kit::Value::array();
    for (const auto& entry : entries)
        urls.push_back(m_context.fileUrl(AlbumStore::folderOf(looked), AlbumStore::listedName(entry.pid)));
    // msg holds the array as JSON text, not as a nested array. For the owner, flag has one digit
    // for each of those addresses, in the same order.
    kit::Value reply { { "retcode", 1 }, { "msg", urls.dump() } };
    if (own)
        reply["flag"] = joined(entries);
    exchange.replyJson(reply);
}

void AlbumHandlers::remove(Exchange& exchange)
{
    auto uid = TokenGate::admit(m_context, exchange);
    if (!uid)
        return;
    if (!m_store.remove(*uid, exchange.value("pid")))
        return exchange.replyJson({ { "retcode", NO_SUCH_PHOTO }, { "msg", "no such photo" } });
    exchange.replyJson({ { "retcode", 1 }, { "msg", "" } });
}

void AlbumHandlers::upload(ServiceContext& context, Exchange& exchange, std::int64_t uid)
{
    auto file = exchange.fields().files.find("upload_file");
    std::optional<DemoImages::Raster> picture;
    // The size is checked before decoding; an oversized file leaves picture empty and gets the
    // same NOT_AN_IMAGE answer as a missing or unreadable one.
    if (file != exchange.fields().files.end() && file->second.content.size() <= MAX_UPLOAD_BYTES)
        picture = AlbumPictures::decode(file->second.content);
    if (!picture)
        return exchange.replyJson({ { "retcode", NOT_AN_IMAGE }, { "msg", "upload_file is no JPEG or PNG image" } });
    AlbumStore store(context.filesDirectory);
    // Pending photos count toward the limit too.
    if (store.list(uid, context.now()).size() >= AlbumStore::MAX_PHOTOS)
        return exchange.replyJson({ { "retcode", ALBUM_FULL }, { "msg", ALBUM_FULL_MSG } });
    auto pid = store.add(uid, *picture, true, context.now());
    if (!pid)
        return exchange.replyJson({ { "retcode", NOT_STORED }, { "msg", "the photo could not be stored" } });
    exchange.replyJson({ { "retcode", 1 }, { "msg", "" }, { "pid", *pid } });
}

void AlbumHandlers::seedDemoAlbum(ServiceContext& context, AlbumStore& store, std::int64_t uid)
{
    auto demo = context.members.findByAccount(context.options.demoAccount);
    const bool isDemo = demo && demo->uid == uid;
    // An existing album is left alone. Apart from the demo account, only uids from FIRST_DEMO_UID
    // up to but not including FIRST_DEMO_UID + DEMO_ALBUM_MEMBERS get one.
    if (store.hasAlbum(uid) || (!isDemo && (uid < FIRST_DEMO_UID || uid >= FIRST_DEMO_UID + DEMO_ALBUM_MEMBERS)))
        return;
    // Outside the demo account the count runs from 1 to 4: uid 10003 gives 1 + 3 = 4 photos, 10004
    // gives 1.
    const int photos = isDemo ? 3 : 1 + static_cast<int>(uid % 4);
    for (int index = 0; index < photos; ++index) {
        // Checked photos as if uploaded a day ago; the demo account's last one is new.
        const bool pending = isDemo && index == photos - 1;
        (void)store.add(uid, AlbumPictures::demoPhoto(uid, index), pending, context.now() - (pending ? 0 : 86400));
    }
}

} // namespace devservice
