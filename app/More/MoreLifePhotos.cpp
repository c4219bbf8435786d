/*
 * Keeps the photo list and its review states as two arrays that change together, so an index means
 * the same photo in both. A list reply rebuilds them. An upload borrows the front entry: the add
 * slot becomes an uploading photo, then either a finished photo with a new add slot before it or
 * the add slot again. The entries are shared pointers, so a change made here is seen by whoever
 * else holds the photo.
 */
#include "More/MoreLifePhotos.h"

#include "Connect/PhotoAlbumRequests.h"
#include "Modal/Photo.h"

#include <algorithm>

namespace zelmora {

namespace {

std::size_t fileNameStart(std::string_view url)
{
    auto slash = url.rfind('/');
    return slash == std::string_view::npos ? 0 : slash + 1;
}

} // namespace

std::optional<std::string> MoreLifePhotos::smallUrlForUrl(std::string_view url)
{
    // Only the file name is renamed: a "." of the host or a "_" of a folder is no part of it.
    const std::size_t name = fileNameStart(url);
    const std::size_t dot = url.rfind('.');
    if (dot == std::string_view::npos || dot <= name)
        return std::nullopt;
    const std::size_t underscore = url.substr(0, dot).rfind('_');
    // Cuts off the size suffix, if there is one, and the letter before it. In "123d_640.jpg" the
    // underscore is at 4, so the first 3 characters stay and "t.jpg" follows; in "123d.jpg" the
    // dot at 4 gives the same "123t.jpg".
    const std::size_t from = underscore != std::string_view::npos && underscore > name ? underscore - 1 : dot - 1;
    return std::string(url.substr(0, from)) + "t" + std::string(url.substr(dot));
}

void MoreLifePhotos::clear()
{
    photosArray.clear();
    checkStateArray.clear();
}

std::size_t MoreLifePhotos::getUserPhotoListsReturn(const kit::Value& reply, bool isMan)
{
    clear();
    auto listed = AlbumListReply::read(reply);
    for (std::size_t index = 0; index < listed.urls.size(); ++index)
        appendListedPhoto(listed.urls[index], std::move(listed.checkStates[index]), isMan);
    // Goes in last, after the photos were appended in the service's order. An empty list still
    // gets its add slot, and the count is then 0.
    putAddSlotInFront();
    return photoCount();
}

void MoreLifePhotos::appendListedPhoto(const std::string& url, std::string checkState, bool isMan)
{
    auto smallUrl = smallUrlForUrl(url);
    if (!smallUrl)
        return; // Its review state goes with it, so the two arrays stay parallel.
    auto photo = std::make_shared<Photo>();
    // A listed photo's id is its whole file name with the ending, such as "123d_640.jpg".
    photo->photoIdStr = url.substr(fileNameStart(url));
    photo->smallUrlStr = std::move(*smallUrl);
    photo->largeUrlStr = url;
    photo->modeState = kPhotoState;
    photo->isMan = isMan;
    photosArray.push_back(std::move(photo));
    checkStateArray.push_back(std::move(checkState));
}

std::shared_ptr<Photo> MoreLifePhotos::addSlot()
{
    auto slot = std::make_shared<Photo>();
    slot->modeState = kAddSlotState;
    return slot;
}

void MoreLifePhotos::putAddSlotInFront()
{
    photosArray.insert(photosArray.begin(), addSlot());
    checkStateArray.insert(checkStateArray.begin(), "0");
}

bool MoreLifePhotos::beginUpload(std::shared_ptr<kit::ui::Image> image)
{
    // While a photo is uploading the front is no add slot, so a second upload is refused; so is
    // one between clear() and the next list.
    if (photosArray.empty() || photosArray.front()->modeState != kAddSlotState)
        return false;
    photosArray.front()->photoImage = std::move(image);
    photosArray.front()->modeState = kUploadingState;
    return true;
}

MoreLifePhotos::UploadOutcome MoreLifePhotos::uploadPhotoReturn(const kit::Value& reply)
{
    const auto upload = AlbumUploadReply::read(reply);
    if (!upload.succeeded() || photosArray.empty()) {
        uploadPhotoFailed();
        return { false, upload.overLimit ? "photo_upload_err_limit" : "photo_upload_err" };
    }
    auto& uploaded = *photosArray.front();
    if (uploaded.modeState != kUploadingState)
        return { true, "photo_upload_ok" }; // The strip was reloaded meanwhile; the list shows the photo.
    uploaded.photoIdStr = upload.pid;
    // The picked picture stays on the photo, so it can be shown without fetching this address.
    uploaded.smallUrlStr = PhotoAlbumRequests::uploadedSmallUrl(upload.pid);
    uploaded.largeUrlStr.clear();
    uploaded.modeState = kPhotoState;
    // Marks the new photo as under review while it is still at the front; the next call moves both
    // it and this state to index 1.
    checkStateArray.front() = "1";
    putAddSlotInFront();
    return { true, "photo_upload_ok" };
}

void MoreLifePhotos::uploadPhotoFailed()
{
    if (photosArray.empty())
        return;
    photosArray.front()->photoImage = nullptr;
    photosArray.front()->modeState = kAddSlotState;
}

bool MoreLifePhotos::deletePhotoReturn(const kit::Value& reply, std::size_t index)
{
    // Index 0 is refused because the add slot must stay in front.
    if (!PhotoAlbumRequests::deleteSucceeded(reply) || index == 0 || index >= photosArray.size())
        return false;
    photosArray.erase(photosArray.begin() + static_cast<std::ptrdiff_t>(index));
    checkStateArray.erase(checkStateArray.begin() + static_cast<std::ptrdiff_t>(index));
    return true;
}

std::optional<std::size_t> MoreLifePhotos::pageAfterDeleting(std::size_t page) const
{
    const std::size_t left = viewerPhotos().size();
    if (left == 0)
        return std::nullopt;
    // With three photos left, page 3 (the last of four) becomes 2, while page 1 stays and now
    // shows the following photo.
    return std::min(page, left - 1);
}

std::vector<std::shared_ptr<Photo>> MoreLifePhotos::viewerPhotos() const
{
    std::vector<std::shared_ptr<Photo>> photos;
    for (const auto& photo : photosArray) {
        // Leaves out the add slot or the uploading photo. As long as the front entry is the one
        // left out, viewer page 0 is index 1 of the array.
        if (photo->modeState == kPhotoState)
            photos.push_back(photo);
    }
    return photos;
}

bool MoreLifePhotos::isUnderReview(std::size_t index) const
{
    return index < checkStateArray.size() && checkStateArray[index] == "1";
}

} // namespace zelmora
