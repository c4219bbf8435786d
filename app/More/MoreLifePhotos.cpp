#include "More/MoreLifePhotos.h"

#include "Connect/ParameterText.h"
#include "Extends/NSDictionary+Additions.h"
#include "Modal/Photo.h"

#include "kit/foundation/Format.h"
#include "kit/foundation/Text.h"

#include <algorithm>

namespace zelmora {

namespace {

std::size_t fileNameStart(std::string_view url)
{
    auto slash = url.rfind('/');
    return slash == std::string_view::npos ? 0 : slash + 1;
}

std::vector<std::string> listedUrls(const kit::Value& reply)
{
    std::vector<std::string> urls;
    auto parsed = kit::parseJson(getStringValueForKey(reply, "msg", ""));
    if (!parsed || !parsed->is_array())
        return urls;
    for (const auto& entry : *parsed)
        urls.push_back(entry.is_string() ? entry.get<std::string>() : std::string());
    return urls;
}

} // namespace

std::string MoreLifePhotos::listParameters(uint32_t uid, std::string_view token, int screenWidthPixels)
{
    return formatParameters(
        "looked_uid=%d&type=photo&access=1&uid=%d&token=%@&clientid=%d&screenwidth=%d&ifself=1&flag=5", uid, uid,
        token, 11, screenWidthPixels);
}

std::string MoreLifePhotos::uploadParameters(uint32_t uid, std::string_view type, std::string_view token)
{
    return formatParameters("uid=%d&type=%@&token=%@", uid, type, token);
}

std::string MoreLifePhotos::deleteParameters(uint32_t uid, std::string_view pid, std::string_view token)
{
    return formatParameters("uid=%d&type=photo&pid=%@&token=%@", uid, pid, token);
}

std::optional<std::string> MoreLifePhotos::smallUrlForUrl(std::string_view url)
{
    // Only the file name is renamed: a "." of the host or a "_" of a folder is no part of it.
    const std::size_t name = fileNameStart(url);
    const std::size_t dot = url.rfind('.');
    if (dot == std::string_view::npos || dot <= name)
        return std::nullopt;
    const std::size_t underscore = url.substr(0, dot).rfind('_');
    const std::size_t from = underscore != std::string_view::npos && underscore > name ? underscore - 1 : dot - 1;
    return std::string(url.substr(0, from)) + "t" + std::string(url.substr(dot));
}

std::optional<std::string> MoreLifePhotos::photoIdForDelete(std::string_view smallUrl)
{
    const std::size_t name = fileNameStart(smallUrl);
    const std::size_t t = smallUrl.rfind('t');
    if (name == 0 || t == std::string_view::npos || t <= name)
        return std::nullopt;
    return std::string(smallUrl.substr(name, t - name));
}

void MoreLifePhotos::clear()
{
    photosArray.clear();
    checkStateArray.clear();
}

std::size_t MoreLifePhotos::getUserPhotoListsReturn(const kit::Value& reply, bool isMan)
{
    clear();
    const auto urls = listedUrls(reply);
    auto flags = kit::text::split(getStringValueForKey(reply, "flag", ""), ",");
    if (flags.size() != urls.size())
        flags.assign(urls.size(), "0");
    for (std::size_t index = 0; index < urls.size(); ++index)
        appendListedPhoto(urls[index], flags[index], isMan);
    putAddSlotInFront();
    return photoCount();
}

void MoreLifePhotos::appendListedPhoto(const std::string& url, std::string checkState, bool isMan)
{
    auto smallUrl = smallUrlForUrl(url);
    if (!smallUrl)
        return; // Its review state goes with it, so the two arrays stay parallel.
    auto photo = std::make_shared<Photo>();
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
    if (photosArray.empty() || photosArray.front()->modeState != kAddSlotState)
        return false;
    photosArray.front()->photoImage = std::move(image);
    photosArray.front()->modeState = kUploadingState;
    return true;
}

MoreLifePhotos::UploadOutcome MoreLifePhotos::uploadPhotoReturn(const kit::Value& reply)
{
    const int retcode = getIntValueForKey(reply, "retcode", 0);
    if (retcode != 1 || photosArray.empty()) {
        uploadPhotoFailed();
        const bool overLimit = retcode == -1026 && getIntValueForKey(reply, "msg", 0) == -3;
        return { false, overLimit ? "photo_upload_err_limit" : "photo_upload_err" };
    }
    auto& uploaded = *photosArray.front();
    if (uploaded.modeState != kUploadingState)
        return { true, "photo_upload_ok" }; // The strip was reloaded meanwhile; the list shows the photo.
    uploaded.photoIdStr = getStringValueForKey(reply, "pid", "");
    uploaded.smallUrlStr = kit::format("/%@t.jpg", uploaded.photoIdStr);
    uploaded.largeUrlStr.clear();
    uploaded.modeState = kPhotoState;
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
    if (getIntValueForKey(reply, "retcode", 0) != 1 || index == 0 || index >= photosArray.size())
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
    return std::min(page, left - 1);
}

std::vector<std::shared_ptr<Photo>> MoreLifePhotos::viewerPhotos() const
{
    std::vector<std::shared_ptr<Photo>> photos;
    for (const auto& photo : photosArray) {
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
