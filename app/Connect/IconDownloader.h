#pragma once

// Loads a member's avatar for a member row: from the image cache or the network, brought to the
// row size 110 x 135 once on the global queue (so rows draw a ready image), blurred and covered by
// the lock mask when the member's avatar is locked, and put on the member's avatarImage before the
// delegate hears of it on the main run loop. A cached avatar answers 0.1 s after it is ready, never
// inside startDownload(). A load whose member took another avatar address meanwhile starts over on
// the new one, so that the old picture never lands on the member.
//
// A reply that is not an image (an error status, an empty body, bytes that do not decode) is
// reported as a failure and never cached; a cached file that does not decode is deleted and fetched
// again.

#include "Connect/DownloadReply.h"
#include "kit/foundation/Object.h"
#include "kit/foundation/RunLoop.h"
#include "kit/net/UrlConnection.h"
#include "kit/ui/IndexPath.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace kit::ui {
class Image;
}

namespace zelmora {

class UserInfo;

class IconDownloaderDelegate {
public:
    virtual ~IconDownloaderDelegate() = default;
    // The avatar is on the member.
    virtual void appImageDidLoad(kit::ui::IndexPath indexPath) = 0;
    virtual void appImageLoadFail(kit::ui::IndexPath) { }
};

class IconDownloader final : public kit::Object, public kit::UrlConnectionDelegate {
    struct Private {
        explicit Private() = default;
    };

public:
    static constexpr double kAvatarWidth = 110;
    static constexpr double kAvatarHeight = 135;

    static std::shared_ptr<IconDownloader> create();
    explicit IconDownloader(Private);
    ~IconDownloader() override;

    void initCache();
    void clearCache();
    void startDownload();
    void downLoadImage();
    // Stops the load and drops whatever answer is still on its way.
    void cancelDownload();

    // The avatar blurred and covered by the bundle image "avater-mask-lock", 110 x 135 at scale 1.
    static std::shared_ptr<kit::ui::Image> blurAndMaskWith(const std::shared_ptr<kit::ui::Image>& image);
    // Decodes image bytes at the row size: a 110 x 135 image is kept as it is, any other is stretched
    // to 110 x 135 pixels. Nothing when the bytes are no image. Safe on any thread.
    static std::shared_ptr<kit::ui::Image> avatarImageWithData(std::string_view bytes);
    // Puts the image on the member, through blurAndMaskWith() when the member's avatar is locked.
    void updateUserAvatar(std::shared_ptr<kit::ui::Image> image);
    void imageDidLoad();
    void imageLoadFail();

    const std::shared_ptr<UserInfo>& userInfo() const { return m_userInfo; }
    void setUserInfo(std::shared_ptr<UserInfo> userInfo) { m_userInfo = std::move(userInfo); }
    kit::ui::IndexPath indexPathInTableView() const { return m_indexPathInTableView; }
    void setIndexPathInTableView(kit::ui::IndexPath indexPath) { m_indexPathInTableView = indexPath; }
    void setDelegate(std::weak_ptr<IconDownloaderDelegate> delegate) { m_delegate = std::move(delegate); }
    void setDataPath(std::filesystem::path dataPath) { m_dataPath = std::move(dataPath); }

    void connectionDidReceiveResponse(kit::UrlConnection&, const kit::UrlResponse& response) override;
    void connectionDidFinishLoading(kit::UrlConnection&) override;
    void connectionDidFailWithError(kit::UrlConnection&, const kit::Error&) override;

private:
    void loadCachedAvatar();
    bool avatarAddressChanged() const;
    void cachedAvatarDidDecode(std::shared_ptr<kit::ui::Image> image);
    void decodeDownload(std::string bytes);
    void downloadDidDecode(std::shared_ptr<kit::ui::Image> image);
    void answerLater(double seconds, void (IconDownloader::*step)());
    void stopConnection();

    std::shared_ptr<UserInfo> m_userInfo;
    kit::ui::IndexPath m_indexPathInTableView;
    std::weak_ptr<IconDownloaderDelegate> m_delegate;
    std::filesystem::path m_dataPath;
    std::filesystem::path m_filePath;
    std::string m_avatarAddress; // The member's avatar address when the load started.
    std::optional<kit::Url> m_avatarUrl;
    DownloadReply m_reply;
    std::shared_ptr<kit::UrlConnection> m_imageConnection;
    uint64_t m_generation = 0; // Answers of work started before a later start or a cancel are dropped.
    std::optional<kit::RunLoop::TaskId> m_pendingAnswer;
};

} // namespace zelmora
