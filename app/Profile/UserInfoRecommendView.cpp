/*
 * Runs a strip of member avatars as a table that is its own data source and delegate. A cell shows
 * the member's avatar or a placeholder at once, and a download is started only while the strip is
 * at rest. Rows that appeared during a scroll are caught up when it stops. A finished download
 * reports its row, and the cell is repainted from the member object.
 */
#include "Profile/UserInfoRecommendView.h"

#include "Modal/UserInfo.h"

#include "kit/media/Image.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/TableViewCell.h"

#include <numbers>

namespace zelmora {

using namespace kit::ui;

namespace {

constexpr const char* kUserInfoRecommendCellIdentifier = "UserinforecommendViewCellIdentifier";

std::shared_ptr<TableViewCell> makeCell()
{
    auto cell = TableViewCell::create(TableViewCellStyle::Default, kUserInfoRecommendCellIdentifier);
    cell->setSelectionStyle(TableViewCellSelectionStyle::None);
    // The page's three quarter turns plus this quarter make a full turn, which leaves the avatar
    // upright.
    cell->setTransform(AffineTransform::makeRotation(std::numbers::pi / 2));
    auto avatar = ImageView::create({ 5, 10, 53, 53 });
    avatar->setTag(UserInfoRecommendView::kAvatarTag);
    cell->contentView()->addSubview(avatar);
    return cell;
}

std::shared_ptr<ImageView> avatarViewOf(TableViewCell& cell)
{
    for (const auto& view : cell.contentView()->subviews()) {
        if (view->tag() == UserInfoRecommendView::kAvatarTag)
            return std::dynamic_pointer_cast<ImageView>(view);
    }
    return nullptr;
}

void showAvatar(TableViewCell& cell, const UserInfo& user)
{
    // The placeholder is set explicitly because a reused cell may still hold another member's
    // picture.
    if (auto avatar = avatarViewOf(cell))
        avatar->setImage(user.avatarImage ? user.avatarImage : Image::imageNamed("recommend_bg"));
}

} // namespace

std::shared_ptr<UserInfoRecommendView> UserInfoRecommendView::initWithFrame(Rect frame, TableViewStyle style)
{
    auto strip = std::make_shared<UserInfoRecommendView>(Private {}, frame, style);
    // These links need the strip's shared owner, so they cannot be set in the constructor. They
    // are weak because a strip owning itself would never be freed.
    strip->setDataSource(strip->weakSelf<UserInfoRecommendView>());
    strip->setDelegate(strip->weakSelf<UserInfoRecommendView>());
    return strip;
}

UserInfoRecommendView::UserInfoRecommendView(Private, Rect frame, TableViewStyle style)
    : TableView(frame, style)
{
    setSeparatorStyle(TableViewCellSeparatorStyle::None);
    setBackgroundColor(Color::whiteColor());
}

UserInfoRecommendView::~UserInfoRecommendView()
{
    // Entries are not removed when a download ends, so this goes over finished ones as well as
    // those still running.
    for (auto& [indexPath, downloader] : m_downLoadAvatarProgress)
        downloader->cancelDownload();
}

// Null for a row outside the list. Replacing the list does not touch running downloads, so a late
// one may report a row that is no longer there.
std::shared_ptr<UserInfo> UserInfoRecommendView::userAt(IndexPath indexPath) const
{
    if (indexPath.row < 0 || size_t(indexPath.row) >= m_recomendUsers.size())
        return nullptr;
    return m_recomendUsers[size_t(indexPath.row)];
}

std::shared_ptr<TableViewCell> UserInfoRecommendView::cellForRowAtIndexPath(TableView& tableView, IndexPath indexPath)
{
    auto cell = tableView.dequeueReusableCellWithIdentifier(kUserInfoRecommendCellIdentifier);
    if (!cell)
        cell = makeCell();
    auto user = userAt(indexPath);
    if (!user)
        return cell;
    // While the strip moves, the row gets no download here; loadImagesForOnscreenRows picks it up
    // if it is still visible at the stop.
    if (!isDragging() && !isDecelerating())
        startImageDownload(user, indexPath);
    showAvatar(*cell, *user);
    return cell;
}

void UserInfoRecommendView::didSelectRowAtIndexPath(TableView&, IndexPath indexPath)
{
    auto user = userAt(indexPath);
    if (user && m_userSelectHander)
        m_userSelectHander(user);
}

void UserInfoRecommendView::startImageDownload(const std::shared_ptr<UserInfo>& user, IndexPath forIndexPath)
{
    // An entry stays for the strip's life, so its presence means the row was already started,
    // whether or not the download has ended.
    if (m_downLoadAvatarProgress.count(forIndexPath))
        return;
    auto downloader = IconDownloader::create();
    downloader->setUserInfo(user);
    downloader->setIndexPathInTableView(forIndexPath);
    downloader->setDelegate(weakSelf<UserInfoRecommendView>());
    m_downLoadAvatarProgress[forIndexPath] = downloader;
    downloader->startDownload();
}

void UserInfoRecommendView::appImageDidLoad(IndexPath indexPath)
{
    auto user = userAt(indexPath);
    // The qualified name reaches the table's own lookup, which the data source method of the same
    // name hides. If there is no cell, nothing is lost: cellForRowAtIndexPath reads the avatar
    // from the member when the row is next shown.
    auto cell = TableView::cellForRowAtIndexPath(indexPath);
    if (user && cell)
        showAvatar(*cell, *user);
}

void UserInfoRecommendView::loadImagesForOnscreenRows()
{
    for (const auto& indexPath : indexPathsForVisibleRows()) {
        auto user = userAt(indexPath);
        if (user && !user->avatarImage)
            startImageDownload(user, indexPath);
    }
}

void UserInfoRecommendView::scrollViewDidEndDragging(ScrollView&, bool willDecelerate)
{
    // A strip that glides on reports its stop through scrollViewDidEndDecelerating, so the work is
    // left to that call.
    if (!willDecelerate)
        scrollingDidStop();
}

void UserInfoRecommendView::scrollViewDidEndDecelerating(ScrollView&)
{
    scrollingDidStop();
}

void UserInfoRecommendView::scrollingDidStop()
{
    loadImagesForOnscreenRows();
    nudgeAwayFromEnds();
}

// A strip resting exactly on an end would not show that more lies beyond.
void UserInfoRecommendView::nudgeAwayFromEnds()
{
    const Point offset = contentOffset();
    // The turned table scrolls along its frame's width, so the width, not the height, is the
    // visible length. Ten rows are 730 long; in a frame 320 wide the last offset is 410, and a
    // strip resting there moves to 409.
    const double lastOffset = contentSize().height - frame().width();
    if (offset.x == 0 && offset.y == 0)
        setContentOffset({ 0, 1 });
    else if (offset.x == 0 && offset.y == lastOffset)
        setContentOffset({ 0, lastOffset - 1 });
}

} // namespace zelmora
