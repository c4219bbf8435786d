#pragma once

// Members' photo albums on the main API host: the album list (`/photo/http_get.php`: `msg` a JSON
// text of the listed addresses, and for the member's own album `flag`, the check states joined by
// ","), the delete (`/photo/http_delete.php`) and the album variant of the upload, which
// ProfileHandlers hands over. Other members and visitors see only checked photos. The generated
// members and the demo account get a few demo photos when their album is first listed (one of the
// demo account's still under check), so that starting the service stays quick.

#include "tools/devservice/AlbumStore.h"
#include "tools/devservice/HostServer.h"
#include "tools/devservice/ServiceContext.h"

namespace devservice {

class AlbumHandlers {
public:
    static constexpr int NO_SUCH_MEMBER = -1;
    static constexpr int NO_SUCH_PHOTO = -2;
    static constexpr int NOT_AN_IMAGE = -2;
    static constexpr int NOT_STORED = -4;
    // With `msg` ALBUM_FULL_MSG: the album holds as many photos as the member's service allows.
    static constexpr int ALBUM_FULL = -1026;
    static constexpr int ALBUM_FULL_MSG = -3;
    static constexpr std::int64_t FIRST_DEMO_UID = 10001;
    static constexpr std::int64_t DEMO_ALBUM_MEMBERS = 36;

    explicit AlbumHandlers(ServiceContext& context)
        : m_context(context)
        , m_store(context.filesDirectory)
    {
    }

    void install(HostServer& api);
    // The album upload of the signed-in member `uid`, the picture in `upload_file`.
    static void upload(ServiceContext& context, Exchange& exchange, std::int64_t uid);
    // Gives a demo member (or the demo account) its demo photos unless it has an album already.
    static void seedDemoAlbum(ServiceContext& context, AlbumStore& store, std::int64_t uid);

private:
    void list(Exchange& exchange);
    void remove(Exchange& exchange);

    ServiceContext& m_context;
    AlbumStore m_store;
};

} // namespace devservice
