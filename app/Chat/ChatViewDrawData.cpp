/*
 * Builds what the rows of one chat share in a single constructor pass: the images loaded by name,
 * both avatars scaled down, and the width as measured at that moment, which nothing here updates
 * when the window later changes.
 */
#include "Chat/ChatViewDrawData.h"

#include "Common/ShareData.h"
#include "Extends/UIImage+Resize.h"
#include "Modal/UserInfo.h"
#include "kit/media/Image.h"
#include "kit/ui/Application.h"
#include "kit/ui/Screen.h"
#include "kit/ui/Window.h"

namespace zelmora {

namespace {

using kit::ui::Image;

std::shared_ptr<Image> avatarOf(const std::shared_ptr<UserInfo>& member)
{
    // The 36 by 36 size matches avatarImageRect in the row layout. A null member or a scaling that
    // gives nothing falls back to the loading picture.
    auto scaled = member ? rvk_imageByResizingToSize(member->avatarImage, { 36, 36 }, true, true) : nullptr;
    return scaled ? scaled : Image::imageNamed("image_loading_m.png");
}

// The caps keep the bubble's edges at their drawn size, so the middle stretches as the bubble
// grows with its content.
std::shared_ptr<Image> bubble(const char* name) { return Image::imageNamed(name)->stretchableImageWithLeftCapWidth(20, 30); }

double applicationWindowWidth()
{
    if (auto window = kit::ui::Application::sharedApplication().keyWindow())
        return window->frame().width();
    return kit::ui::Screen::mainScreen().bounds().width();
}

} // namespace

std::shared_ptr<ChatViewDrawData> ChatViewDrawData::initWithCurUser(const std::shared_ptr<UserInfo>& curUser,
    std::shared_ptr<const FaceDictionary> faceDictionary)
{
    return std::make_shared<ChatViewDrawData>(Private {}, curUser, std::move(faceDictionary));
}

// A null table is replaced by an empty one, because parseContentString dereferences it without a
// check.
ChatViewDrawData::ChatViewDrawData(Private, const std::shared_ptr<UserInfo>& curUser,
    std::shared_ptr<const FaceDictionary> table)
    : avatarBgImage(Image::imageNamed("image_avatar"))
    , myAvatarImage(avatarOf(ShareData::sharedInstance().curUserInfo()))
    , yourAvatarImage(avatarOf(curUser))
    , right_bubbleImage(bubble("right_bubble"))
    , left_bubbleImage(bubble("left_bubble"))
    , sendFailImage(Image::imageNamed("MessageListSendFail"))
    , faceDictionary(table ? std::move(table) : std::make_shared<const FaceDictionary>())
    , chatViewWidth(applicationWindowWidth())
{
}

} // namespace zelmora
