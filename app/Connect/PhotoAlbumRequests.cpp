/*
 * Builds the requests for listing, uploading and deleting album photos, reads the replies, and
 * turns listed addresses into Photo objects. A builder takes an AlbumRequester and returns a plain
 * AlbumRequest; action() or uploadAction() then makes the network action from it. Replies go the
 * other way: AlbumListReply::read() lines up addresses and check states, and ownAlbumPhotos()
 * walks both by the same index. The thumbnail addresses made here also feed deletion, because
 * deletePhoto() takes its pid from one of them.
 */
#include "Connect/PhotoAlbumRequests.h"

#include "Common/ShareData.h"
#include "Connect/ParameterText.h"
#include "Connect/ServiceHosts.h"
#include "Connect/TUpLoadImageAction.h"
#include "Extends/NSDictionary+Additions.h"
#include "Modal/DeviceInfo.h"
#include "Modal/Photo.h"

#include "kit/foundation/Format.h"
#include "kit/foundation/Text.h"
#include "kit/foundation/Value.h"
#include "kit/media/Image.h"
#include "kit/media/ImageFilters.h"
#include "kit/ui/Screen.h"

namespace zelmora {

namespace {

constexpr std::string_view kListPath = "/photo/http_get.php";
constexpr std::string_view kPhotoAlbumUploadPath = "/photo/http_upload.php";
constexpr std::string_view kDeletePath = "/photo/http_delete.php";
constexpr int kOverLimitMsg = -3;
constexpr int kOverLimitRetcode = -1026;

// The paths bring their own leading slash, so the host is joined as it stands. It is looked up for
// each request built.
std::string api(std::string_view path) { return ServiceHosts::shared().apiHost + std::string(path); }

// The text under "msg" is parsed as a JSON document of its own. If it does not parse or is not an
// array, the list is empty, just as for an empty album, so only the retcode tells the two apart.
std::vector<std::string> listedUrls(const kit::Value& reply)
{
    std::vector<std::string> urls;
    auto parsed = kit::parseJson(getWholeStringValueForKey(reply, "msg", ""));
    if (!parsed || !parsed->is_array())
        return urls;
    for (const auto& entry : *parsed)
        urls.push_back(entry.is_string() ? entry.get<std::string>() : std::string());
    return urls;
}

// The size form of `url`: from the character before the last `marker` (or, without one, the
// character before the last ".") up to that "." becomes `letter`.
std::optional<std::string> sizeForm(std::string_view url, std::string_view marker, char letter)
{
    const auto dot = url.rfind('.');
    if (dot == std::string_view::npos)
        return std::nullopt;
    const auto found = url.rfind(marker);
    // With "_" and 't', "/123m_iphone.jpg" has its anchor at the "_": "/123" is kept, the "m"
    // gives way to "t" and ".jpg" follows, making "/123t.jpg". "/123d.jpg" has no "_", so the
    // anchor is the "." and the result is the same.
    const auto anchor = found == std::string_view::npos ? dot : found;
    // An anchor of 0 has no character before it, and anchor - 1 would wrap round to a huge length.
    if (anchor == 0 || anchor > dot)
        return std::string(url); // Nothing stands between the size letter and the ".".
    std::string form(url.substr(0, anchor - 1));
    form += letter;
    form += url.substr(dot);
    return form;
}

} // namespace

// Fits the list and delete requests only: it sends a GET and has no place for an image, so upload
// requests go through uploadAction().
std::shared_ptr<THttpAsyncAction> AlbumRequest::action(std::weak_ptr<THttpAsyncActionDelegate> delegate) const
{
    return THttpAsyncAction::create(url, "GET", parameters, catalog, std::move(delegate));
}

std::shared_ptr<TUpLoadImageAction> AlbumRequest::uploadAction(std::shared_ptr<const kit::ui::Image> image,
    std::weak_ptr<THttpAsyncActionDelegate> delegate) const
{
    return TUpLoadImageAction::create(url, parameters, std::move(image), catalog, std::move(delegate));
}

AlbumRequester AlbumRequester::current()
{
    const auto& share = ShareData::sharedInstance();
    const auto& screen = kit::ui::Screen::mainScreen();
    // The width is in points, so it is multiplied by the scale: 320 points at scale 2 give 640. A
    // fraction is cut off by the conversion.
    return { share.currentUid(), share.deviceInfo()->token, int(screen.bounds().width() * screen.scale()) };
}

AlbumListReply AlbumListReply::read(const kit::Value& reply)
{
    AlbumListReply read;
    read.retcode = getIntValueForKey(reply, "retcode", 0);
    read.urls = listedUrls(reply);
    read.checkStates = kit::text::split(getWholeStringValueForKey(reply, "flag", ""), ",");
    // Keeps one state per address, which ownAlbumPhotos() relies on when it indexes both lists.
    // Three addresses with the flag "1,0" give two states that cannot be matched up, so all three
    // become "0".
    if (read.checkStates.size() != read.urls.size())
        read.checkStates.assign(read.urls.size(), "0");
    return read;
}

AlbumUploadReply AlbumUploadReply::read(const kit::Value& reply)
{
    AlbumUploadReply read;
    read.retcode = getIntValueForKey(reply, "retcode", 0);
    read.pid = getWholeStringValueForKey(reply, "pid", "");
    // Both codes must match; the retcode alone leaves overLimit false. Here "msg" is read as a
    // number, unlike in the list reply.
    read.overLimit = read.retcode == kOverLimitRetcode && getIntValueForKey(reply, "msg", 0) == kOverLimitMsg;
    return read;
}

AlbumRequest PhotoAlbumRequests::getUserPhotoLists(const AlbumRequester& requester, uint32_t lookedUid,
    uint32_t catalog)
{
    // A visitor has no uid or token to send, so both parameters are left out rather than sent
    // empty.
    if (requester.uid == 0) {
        return { api(kListPath),
            formatParameters("looked_uid=%d&type=photo&access=0&clientid=%d&screenwidth=%d", lookedUid, kClientId,
                requester.screenWidth),
            catalog };
    }
    return { api(kListPath),
        formatParameters("looked_uid=%d&type=photo&access=1&uid=%d&token=%@&clientid=%d&screenwidth=%d", lookedUid,
            requester.uid, requester.token, kClientId, requester.screenWidth),
        catalog };
}

AlbumRequest PhotoAlbumRequests::getOwnPhotoLists(const AlbumRequester& requester, uint32_t catalog)
{
    return { api(kListPath),
        formatParameters("looked_uid=%d&type=photo&access=1&uid=%d&token=%@&clientid=%d&screenwidth=%d&ifself=1&flag=5",
            requester.uid, requester.uid, requester.token, kClientId, requester.screenWidth),
        catalog };
}

AlbumRequest PhotoAlbumRequests::uploadPhoto(const AlbumRequester& requester, uint32_t catalog)
{
    return { api(kPhotoAlbumUploadPath), formatParameters("uid=%d&type=photo&token=%@", requester.uid, requester.token),
        catalog };
}

AlbumRequest PhotoAlbumRequests::uploadAvatar(const AlbumRequester& requester, uint32_t catalog)
{
    return { api(kPhotoAlbumUploadPath),
        formatParameters("uid=%d&type=avatar&token=%@", requester.uid, requester.token), catalog };
}

std::optional<AlbumRequest> PhotoAlbumRequests::deletePhoto(const AlbumRequester& requester, std::string_view smallUrl,
    uint32_t catalog)
{
    // The address must be the thumbnail form. A large one such as "/123d.jpg" has no "t" in its
    // file name, so no request is built.
    auto pid = deleteIdFrom(smallUrl);
    if (!pid)
        return std::nullopt;
    return AlbumRequest { api(kDeletePath),
        formatParameters("uid=%d&type=photo&pid=%@&token=%@", requester.uid, *pid, requester.token), catalog };
}

// A reply without a retcode reads as 0 and so counts as a failed delete.
bool PhotoAlbumRequests::deleteSucceeded(const kit::Value& reply) { return getIntValueForKey(reply, "retcode", 0) == 1; }

std::optional<std::string> PhotoAlbumRequests::getSmallImageFrom(std::string_view url) { return sizeForm(url, "_", 't'); }

std::optional<std::string> PhotoAlbumRequests::getLargeImageFrom(std::string_view url)
{
    return sizeForm(url, "_iphone", 'd');
}

std::string PhotoAlbumRequests::photoIdFrom(std::string_view url)
{
    const auto slash = url.rfind('/');
    // The extension and size letter stay in: "/a/123d.jpg" gives "123d.jpg", which is not the id a
    // delete needs. An address ending in "/" gives an empty text.
    return slash == std::string_view::npos ? std::string() : std::string(url.substr(slash + 1));
}

std::optional<std::string> PhotoAlbumRequests::deleteIdFrom(std::string_view smallUrl)
{
    const auto slash = smallUrl.rfind('/');
    if (slash == std::string_view::npos)
        return std::nullopt;
    const auto name = smallUrl.substr(slash + 1);
    // For "123t.jpg" the last "t" is at 3, which leaves "123". The extension is searched too, so
    // the id comes out right only when the extension holds no "t".
    const auto t = name.rfind('t');
    if (t == std::string_view::npos || t == 0)
        return std::nullopt;
    return std::string(name.substr(0, t));
}

// The leading slash is needed, since deleteIdFrom() gives nothing without one. The pid "42"
// becomes "/42t.jpg" and comes back as "42".
std::string PhotoAlbumRequests::uploadedSmallUrl(std::string_view pid) { return kit::format("/%@t.jpg", pid); }

std::vector<std::shared_ptr<Photo>> PhotoAlbumRequests::ownAlbumPhotos(const AlbumListReply& reply, bool isMan)
{
    std::vector<std::shared_ptr<Photo>> photos;
    for (std::size_t index = 0; index < reply.urls.size(); ++index) {
        const auto& url = reply.urls[index];
        auto small = getSmallImageFrom(url);
        // Entries that were no text arrive here as empty addresses and drop out too. The index
        // still moves on, so later photos keep their own check state.
        if (!small)
            continue;
        auto photo = std::make_shared<Photo>();
        photo->smallUrlStr = std::move(*small);
        photo->largeUrlStr = url;
        photo->photoIdStr = photoIdFrom(url);
        photo->checkState = reply.checkStates[index] == "1";
        photo->isMan = isMan;
        photos.push_back(std::move(photo));
    }
    return photos;
}

std::vector<std::shared_ptr<Photo>> PhotoAlbumRequests::memberAlbumPhotos(const std::vector<std::string>& urls,
    bool isOverEDGE)
{
    std::vector<std::shared_ptr<Photo>> photos;
    for (const auto& url : urls) {
        auto photo = std::make_shared<Photo>();
        // Falling back to the address itself gives one photo per address, so positions in the
        // result match those in `urls`.
        photo->smallUrlStr = getSmallImageFrom(url).value_or(url);
        photo->largeUrlStr = isOverEDGE ? url : getLargeImageFrom(url).value_or(url);
        photo->photoIdStr = photoIdFrom(url);
        photo->modeState = 3;
        photos.push_back(std::move(photo));
    }
    return photos;
}

std::shared_ptr<kit::ui::Image> PhotoAlbumRequests::imageForUpload(const std::shared_ptr<kit::ui::Image>& image)
{
    if (!image)
        return nullptr;
    const auto size = image->size();
    // A side exactly at the limit is not over it. An image of 1280 x 960 is only wide, so the
    // target is 640 x 960; the larger ratio is 960/960 = 1, so nothing shrinks and 320 points are
    // cut from the left and from the right.
    const bool wide = size.width > kUploadWidth;
    const bool tall = size.height > kUploadHeight;
    // An image that fits is handed back as the same object, not a copy.
    if (!wide && !tall)
        return image;
    const kit::ui::Size target { wide ? kUploadWidth : size.width, tall ? kUploadHeight : size.height };
    return kit::media::ImageFilters::resizedImage(*image, target, kit::media::ResizeMode::AspectFill, 1);
}

} // namespace zelmora
