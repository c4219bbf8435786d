#include "MoreTestSupport.h"

#include "Connect/PhotoAlbumRequests.h"
#include "Modal/Photo.h"
#include "More/MoreAvatar.h"
#include "More/MoreLifePhotos.h"

#include "kit/foundation/UserDefaults.h"
#include "kit/media/Image.h"

namespace zelmora::testing {
namespace {

using MoreLifePhotosTest = MoreTest;

std::vector<std::string> smallUrls(const MoreLifePhotos& photos)
{
    std::vector<std::string> urls;
    for (const auto& photo : photos.photosArray)
        urls.push_back(std::to_string(photo->modeState) + " " + photo->smallUrlStr);
    return urls;
}

kit::Value listReply(const char* urlsJson, const char* flag)
{
    return { { "retcode", 1 }, { "msg", urlsJson }, { "flag", flag } };
}

TEST_F(MoreLifePhotosTest, aPhotosSmallPictureRenamesOnlyItsFileName)
{
    struct Case { const char* url; std::optional<std::string> small; };
    const Case cases[] = {
        { "http://img.example.com/p/123d_640.jpg", "http://img.example.com/p/123t.jpg" },
        { "http://img.example.com/p/123d.jpg", "http://img.example.com/p/123t.jpg" },
        { "http://img.example.com/p_2/123d.jpg", "http://img.example.com/p_2/123t.jpg" }, // "_" of a folder.
        { "http://img.example.com/p/123.jpg_x", "http://img.example.com/p/12t.jpg_x" }, // "_" after the ".".
        { "http://img.example.com/p/123", std::nullopt }, // Only the host has a ".".
        { "http://img.example.com/p/.jpg", std::nullopt },
        { "nothing", std::nullopt },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(MoreLifePhotos::smallUrlForUrl(c.url), c.small);
    }
}

TEST_F(MoreLifePhotosTest, theIdToDeleteIsTheSmallFileNameUpToItsT)
{
    struct Case { const char* small; std::optional<std::string> id; };
    const Case cases[] = {
        { "http://img.example.com/p/123t.jpg", "123" },
        { "/88t.jpg", "88" },
        { "http://img.example.com/p/123.jpg", std::nullopt }, // The only "t"s are before the file name.
        { "123t.jpg", std::nullopt },
        { "/t.jpg", std::nullopt },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.small);
        EXPECT_EQ(PhotoAlbumRequests::deleteIdFrom(c.small), c.id);
    }
}

TEST_F(MoreLifePhotosTest, requestTexts)
{
    const AlbumRequester requester { 4242, "t 1", 640 };
    const AlbumRequester plainToken { 4242, "t1", 640 };
    EXPECT_EQ(PhotoAlbumRequests::getOwnPhotoLists(requester, 3).parameters,
        "looked_uid=4242&type=photo&access=1&uid=4242&token=t%201&clientid=11&screenwidth=640&ifself=1&flag=5");
    EXPECT_EQ(PhotoAlbumRequests::uploadAvatar(plainToken, 2).parameters, "uid=4242&type=avatar&token=t1");
    EXPECT_EQ(PhotoAlbumRequests::uploadPhoto(plainToken, 4).parameters, "uid=4242&type=photo&token=t1");
    EXPECT_EQ(PhotoAlbumRequests::deletePhoto(plainToken, "/12&3t.jpg", 101)->parameters,
        "uid=4242&type=photo&pid=12%263&token=t1");
}

TEST_F(MoreLifePhotosTest, aListPutsTheAddSlotFirstAndPairsReviewStatesWithTheirPhotos)
{
    MoreLifePhotos photos;
    const char* urls = R"(["http://i.x/p/1a_640.jpg","http://i.x/p/2b.jpg","http://i/p/nodot","http://i.x/p/3c.jpg"])";
    EXPECT_EQ(photos.getUserPhotoListsReturn(listReply(urls, "1,0,1,1"), true), 3u);
    EXPECT_EQ(smallUrls(photos), std::vector<std::string>({ "1 ", "3 http://i.x/p/1t.jpg", "3 http://i.x/p/2t.jpg",
                                     "3 http://i.x/p/3t.jpg" }));
    // The skipped address takes its state along, so "1" stays with the third photo.
    EXPECT_EQ(photos.checkStateArray, std::vector<std::string>({ "0", "1", "0", "1" }));
    const auto& first = *photos.photosArray[1];
    EXPECT_EQ(first.photoIdStr, "1a_640.jpg");
    EXPECT_EQ(first.largeUrlStr, "http://i.x/p/1a_640.jpg");
    EXPECT_TRUE(first.isMan);
    EXPECT_EQ(photos.viewerPhotos().size(), 3u);
}

TEST_F(MoreLifePhotosTest, reviewStatesThatDoNotMatchTheAddressesAllBecomeZero)
{
    MoreLifePhotos photos;
    const char* urls = R"(["http://i.x/1a.jpg","http://i.x/2b.jpg","http://i.x/3c.jpg"])";
    EXPECT_EQ(photos.getUserPhotoListsReturn(listReply(urls, "0,1"), false), 3u);
    EXPECT_EQ(photos.checkStateArray, std::vector<std::string>({ "0", "0", "0", "0" }));
    EXPECT_FALSE(photos.isUnderReview(2));
}

TEST_F(MoreLifePhotosTest, aListWithoutPhotosLeavesOnlyTheAddSlot)
{
    const kit::Value replies[] = {
        listReply("[]", ""),
        kit::Value::parse(R"({"retcode":1})"),
        listReply("not json", "1"),
        listReply(R"({"a":1})", ""),
    };
    for (const auto& reply : replies) {
        SCOPED_TRACE(kit::toJsonText(reply));
        MoreLifePhotos photos;
        EXPECT_EQ(photos.getUserPhotoListsReturn(reply, false), 0u);
        EXPECT_EQ(smallUrls(photos), std::vector<std::string>({ "1 " }));
        EXPECT_EQ(photos.checkStateArray, std::vector<std::string>({ "0" }));
    }
}

TEST_F(MoreLifePhotosTest, anAcceptedUploadBecomesAPhotoUnderReviewBehindANewAddSlot)
{
    MoreLifePhotos photos;
    photos.getUserPhotoListsReturn(listReply(R"(["http://i.x/1a.jpg"])", "0"), false);
    auto image = std::make_shared<kit::ui::Image>(4, 4);
    ASSERT_TRUE(photos.beginUpload(image));
    EXPECT_EQ(photos.photosArray.front()->photoImage, image);
    EXPECT_FALSE(photos.beginUpload(image)); // One upload at a time.

    const auto outcome = photos.uploadPhotoReturn(kit::Value::parse(R"({"retcode":1,"pid":"88"})"));
    EXPECT_TRUE(outcome.uploaded);
    EXPECT_EQ(outcome.messageKey, "photo_upload_ok");
    EXPECT_EQ(smallUrls(photos), std::vector<std::string>({ "1 ", "3 /88t.jpg", "3 http://i.x/1t.jpg" }));
    EXPECT_EQ(photos.checkStateArray, std::vector<std::string>({ "0", "1", "0" }));
    EXPECT_EQ(photos.photosArray[1]->largeUrlStr, "");
    EXPECT_EQ(photos.photosArray[1]->photoImage, image);
    EXPECT_EQ(PhotoAlbumRequests::deleteIdFrom(photos.photosArray[1]->smallUrlStr), "88");
}

TEST_F(MoreLifePhotosTest, aRefusedUploadEmptiesTheAddSlotAgain)
{
    struct Case { const char* reply; const char* key; };
    const Case cases[] = {
        { R"({"retcode":-1026,"msg":-3})", "photo_upload_err_limit" },
        { R"({"retcode":-1026,"msg":"-3"})", "photo_upload_err_limit" },
        { R"({"retcode":-1026,"msg":-1})", "photo_upload_err" },
        { R"({"retcode":0,"msg":-3})", "photo_upload_err" },
        { R"({})", "photo_upload_err" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        MoreLifePhotos photos;
        photos.getUserPhotoListsReturn(listReply("[]", ""), false);
        ASSERT_TRUE(photos.beginUpload(std::make_shared<kit::ui::Image>(2, 2)));
        const auto outcome = photos.uploadPhotoReturn(kit::Value::parse(c.reply));
        EXPECT_FALSE(outcome.uploaded);
        EXPECT_EQ(outcome.messageKey, c.key);
        EXPECT_EQ(smallUrls(photos), std::vector<std::string>({ "1 " }));
        EXPECT_EQ(photos.photosArray.front()->photoImage, nullptr);
        EXPECT_TRUE(photos.beginUpload(std::make_shared<kit::ui::Image>(2, 2)));
    }
}

TEST_F(MoreLifePhotosTest, anAcceptedDeleteRemovesThePhotoAndItsStateAndPicksTheViewerPage)
{
    MoreLifePhotos photos;
    photos.getUserPhotoListsReturn(listReply(R"(["http://i.x/1a.jpg","http://i.x/2b.jpg","http://i.x/3c.jpg"])",
                                       "0,1,0"),
        false);
    EXPECT_FALSE(photos.deletePhotoReturn(kit::Value::parse(R"({"retcode":-1})"), 2));
    EXPECT_FALSE(photos.deletePhotoReturn(kit::Value::parse(R"({"retcode":1})"), 0)); // The add slot stays.
    EXPECT_FALSE(photos.deletePhotoReturn(kit::Value::parse(R"({"retcode":1})"), 4));
    EXPECT_EQ(photos.photoCount(), 3u);

    ASSERT_TRUE(photos.deletePhotoReturn(kit::Value::parse(R"({"retcode":1})"), 3)); // The last page (2).
    EXPECT_EQ(photos.pageAfterDeleting(2), 1u);
    ASSERT_TRUE(photos.deletePhotoReturn(kit::Value::parse(R"({"retcode":1})"), 1));
    EXPECT_EQ(photos.pageAfterDeleting(0), 0u);
    EXPECT_EQ(smallUrls(photos), std::vector<std::string>({ "1 ", "3 http://i.x/2t.jpg" }));
    EXPECT_EQ(photos.checkStateArray, std::vector<std::string>({ "0", "1" }));
    ASSERT_TRUE(photos.deletePhotoReturn(kit::Value::parse(R"({"retcode":1})"), 1));
    EXPECT_EQ(photos.pageAfterDeleting(0), std::nullopt); // Nothing left: the viewer closes.
}

TEST_F(MoreLifePhotosTest, anUploadedAvatarWaitsForReviewAndTheTipComesTwiceAtMost)
{
    member->avatarURL = "http://i.x/a/4242.jpg";
    EXPECT_FALSE(MoreAvatar::needsReviewMark(*member));
    auto image = std::make_shared<kit::ui::Image>(2, 2);
    MoreAvatar::applyUploadedAvatar(*member, image);
    EXPECT_TRUE(member->hasAvatar);
    EXPECT_EQ(member->avatarImage, image);
    EXPECT_TRUE(MoreAvatar::needsReviewMark(*member));
    member->avatarURL = "http://i.x/a/xxzgxz_m.jpg";
    EXPECT_TRUE(MoreAvatar::needsReviewMark(*member));

    EXPECT_TRUE(MoreAvatar::takeAvatarTipTurn());
    EXPECT_TRUE(MoreAvatar::takeAvatarTipTurn());
    EXPECT_FALSE(MoreAvatar::takeAvatarTipTurn());
    EXPECT_EQ(kit::UserDefaults::standard().integerForKey(MoreAvatar::kUploadAvatarTipCount), 2);
}

} // namespace
} // namespace zelmora::testing
