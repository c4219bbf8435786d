#pragma once

// A member's photo album on the API host, for every screen that lists, uploads or deletes photos
// (the profile page, the own page, the life photos, the photo manager, the match home):
//
//   GET  /photo/http_get.php     another member's album, signed in:
//                                looked_uid, type=photo, access=1, uid, token, clientid=11, screenwidth
//                                the same as a visitor: looked_uid, type=photo, access=0, clientid=11, screenwidth
//                                the own album: as signed in, then ifself=1, flag=5
//   POST /photo/http_upload.php  multipart: uid, type=photo or type=avatar, token, and the JPEG `upload_file`
//   GET  /photo/http_delete.php  uid, type=photo, pid, token
//
// The catalog is the calling screen's, so each builder takes it. Texts from the member or the
// service (token, photo ids) are escaped as parameter values.
//
// Album addresses name a stored size by the letter before the file extension, optionally followed
// by a suffix from "_" up to the extension ("123456789d.jpg", "123456789m_iphone.jpg"). The client
// derives the thumbnail ("t") and large ("d") addresses itself:
//
//   thumbnail  the last "_" of the whole address, with the character before it, up to the last "."
//              becomes "t"; without "_" the one character before the "." does. The search runs
//              over the whole address, so a "_" in a folder name counts too.
//   large      the same with the last "_iphone" and "d".
//
// An address without "." has neither form. One whose "_" (or "_iphone") lies after its last "."
// is kept as it is, since there is nothing between them to replace.

#include "kit/foundation/ValueFwd.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kit::ui {
class Image;
}

namespace zelmora {

struct Photo;
class THttpAsyncAction;
class THttpAsyncActionDelegate;
class TUpLoadImageAction;

// Who asks, read once from the shared state and the screen.
struct AlbumRequester {
    uint32_t uid = 0; // 0 for a visitor.
    std::string token;
    int screenWidth = 0; // Pixels of the main screen's width.

    static AlbumRequester current();
};

struct AlbumRequest {
    std::string url;
    std::string parameters;
    uint32_t catalog = 0;

    // The lists and deletes.
    std::shared_ptr<THttpAsyncAction> action(std::weak_ptr<THttpAsyncActionDelegate> delegate) const;
    // The uploads, carrying `image`.
    std::shared_ptr<TUpLoadImageAction> uploadAction(std::shared_ptr<const kit::ui::Image> image,
        std::weak_ptr<THttpAsyncActionDelegate> delegate) const;
};

struct AlbumListReply {
    int retcode = 0;
    // The addresses of `msg` in album order; an entry that is no text stays as an empty one, so
    // the check states keep their positions.
    std::vector<std::string> urls;
    // One "0"/"1" per address ("1": still awaiting the service's check); all "0" when `flag` does
    // not name one state per address.
    std::vector<std::string> checkStates;

    bool succeeded() const { return retcode == 1; }
    static AlbumListReply read(const kit::Value& reply);
};

struct AlbumUploadReply {
    int retcode = 0;
    std::string pid; // The new photo's id (album uploads).
    // The album already holds as many photos as the member's service allows.
    bool overLimit = false;

    bool succeeded() const { return retcode == 1; }
    static AlbumUploadReply read(const kit::Value& reply);
};

class PhotoAlbumRequests {
public:
    static constexpr int kClientId = 11;
    // The largest image an upload carries, in points.
    static constexpr double kUploadWidth = 640;
    static constexpr double kUploadHeight = 960;

    // Another member's album: the visitor variant when `requester` has no uid.
    static AlbumRequest getUserPhotoLists(const AlbumRequester& requester, uint32_t lookedUid, uint32_t catalog);
    // The signed-in member's own album, with the check states.
    static AlbumRequest getOwnPhotoLists(const AlbumRequester& requester, uint32_t catalog);
    // The image goes with the request as `upload_file` (TUpLoadImageAction).
    static AlbumRequest uploadPhoto(const AlbumRequester& requester, uint32_t catalog);
    static AlbumRequest uploadAvatar(const AlbumRequester& requester, uint32_t catalog);
    // Nothing when the delete id cannot be taken from the thumbnail address.
    static std::optional<AlbumRequest> deletePhoto(const AlbumRequester& requester, std::string_view smallUrl,
        uint32_t catalog);
    static bool deleteSucceeded(const kit::Value& reply);

    // Nothing for an address without ".".
    static std::optional<std::string> getSmallImageFrom(std::string_view url);
    static std::optional<std::string> getLargeImageFrom(std::string_view url);
    // The file name at the end of the address; empty without "/".
    static std::string photoIdFrom(std::string_view url);
    // The file name of the thumbnail address up to its last "t"; nothing without "/", without a
    // "t" in the file name, or when nothing stands before that "t".
    static std::optional<std::string> deleteIdFrom(std::string_view smallUrl);
    // What a screen keeps as the thumbnail address of a photo it has just uploaded: "/<pid>t.jpg", a
    // path from which deleteIdFrom() gives the pid back.
    static std::string uploadedSmallUrl(std::string_view pid);

    // The photos of the own album (photo manager, life photos): addresses without "." are left out;
    // the address as received is the large one.
    static std::vector<std::shared_ptr<Photo>> ownAlbumPhotos(const AlbumListReply& reply, bool isMan);
    // The photos of another member's album on the profile page: an address without "." stays as it
    // is; the large address is the large form, or the address as received on a mobile-data link.
    static std::vector<std::shared_ptr<Photo>> memberAlbumPhotos(const std::vector<std::string>& urls,
        bool isOverEDGE);

    // At most 640 x 960 points: a larger image fills that size (or 640 wide, or 960 high, when only
    // one side is over), scaled by the larger ratio, centred, what overhangs cut off.
    static std::shared_ptr<kit::ui::Image> imageForUpload(const std::shared_ptr<kit::ui::Image>& image);
};

} // namespace zelmora
