#pragma once

// The avatars of recommended members under a member's profile: a table that the profile page turns
// three quarters of a turn so that its rows run left to right, each row's cell turned back a
// quarter turn so the avatar stands upright. Avatars are fetched only for rows on screen while the
// strip is not moving, and each row at most once in the strip's life. A strip that comes to rest
// exactly at one of its ends is moved one point away from it.

#include "Connect/IconDownloader.h"

#include "kit/ui/TableView.h"

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace zelmora {

class UserInfo;

class UserInfoRecommendView final : public kit::ui::TableView,
                                    public kit::ui::TableViewDataSource,
                                    public kit::ui::TableViewDelegate,
                                    public IconDownloaderDelegate {
    struct Private {
        explicit Private() = default;
    };

public:
    static constexpr double kRowHeight = 73;
    static constexpr int kAvatarTag = 10;

    static std::shared_ptr<UserInfoRecommendView> initWithFrame(kit::ui::Rect frame, kit::ui::TableViewStyle style);
    UserInfoRecommendView(Private, kit::ui::Rect frame, kit::ui::TableViewStyle style);
    ~UserInfoRecommendView() override;

    void setRecomendUsers(std::vector<std::shared_ptr<UserInfo>> users) { m_recomendUsers = std::move(users); }
    void setUserSelectHander(std::function<void(std::shared_ptr<UserInfo>)> handler)
    {
        m_userSelectHander = std::move(handler);
    }

    int numberOfRowsInSection(kit::ui::TableView&, int) override { return int(m_recomendUsers.size()); }
    std::shared_ptr<kit::ui::TableViewCell> cellForRowAtIndexPath(kit::ui::TableView& tableView,
        kit::ui::IndexPath indexPath) override;
    double heightForRowAtIndexPath(kit::ui::TableView&, kit::ui::IndexPath) override { return kRowHeight; }
    void didSelectRowAtIndexPath(kit::ui::TableView& tableView, kit::ui::IndexPath indexPath) override;
    void scrollViewDidEndDragging(kit::ui::ScrollView& scrollView, bool willDecelerate) override;
    void scrollViewDidEndDecelerating(kit::ui::ScrollView& scrollView) override;

    void startImageDownload(const std::shared_ptr<UserInfo>& user, kit::ui::IndexPath forIndexPath);
    void appImageDidLoad(kit::ui::IndexPath indexPath) override;
    void loadImagesForOnscreenRows();

private:
    void scrollingDidStop();
    void nudgeAwayFromEnds();
    std::shared_ptr<UserInfo> userAt(kit::ui::IndexPath indexPath) const;

    std::vector<std::shared_ptr<UserInfo>> m_recomendUsers;
    std::map<kit::ui::IndexPath, std::shared_ptr<IconDownloader>> m_downLoadAvatarProgress;
    std::function<void(std::shared_ptr<UserInfo>)> m_userSelectHander;
};

} // namespace zelmora
