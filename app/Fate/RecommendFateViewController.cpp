/*
 * Lays out a fate page from a reply handed over beforehand. setRecommendDic has to run before the
 * layout, because layOut starts by reading the stored reply through setUserWithDic. It then places
 * picture, line, icon and table by the picture's lower edge and returns the table's lower edge.
 */
#include "Fate/RecommendFateViewController.h"

#include "Connect/HttpAsyncActionQueue.h"
#include "Extends/NSDictionary+Additions.h"
#include "Modal/UserInfo.h"

#include "kit/foundation/Localized.h"
#include "kit/media/Image.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/TableView.h"

namespace zelmora {

using namespace kit::ui;

std::shared_ptr<RecommendFateViewController> RecommendFateViewController::create()
{
    return std::make_shared<RecommendFateViewController>();
}

RecommendFateViewController::RecommendFateViewController()
    : FatePageController({ "recommendFindUserInfoCell", 12, "more_findfate_abandon" })
{
}

RecommendFateViewController::~RecommendFateViewController()
{
    avatarLoader().cancelImageDownloadActions();
}

void RecommendFateViewController::setUserWithDic(const kit::Value& reply)
{
    FatePageController::setUserWithDic(reply);
    const kit::Value* info = kit::findValue(reply, "person_info");
    // The parent's call comes first because m_fateUser is used here unchecked. A missing or
    // malformed person_info gives an empty text.
    m_fateUser->birthday_year = info && info->is_object() ? getWholeStringValueForKey(*info, "6", "") : std::string();
}

double RecommendFateViewController::layOut()
{
    setUserWithDic(m_recommendDic);
    const double width = view()->bounds().width();
    auto picture = makePicture(13);
    const double w = picture->bounds().width();
    // The offsets scale with the picture: at a width of 297 the label's point is 131.5 across and
    // 35 down.
    auto hintLabel = wrappedPictureLabel({ w / 2 - 17, w * 35 / 297 }, kit::localized("more_findfate_recommendhint"));
    picture->addSubview(hintLabel);
    const double bottom = picture->frame().maxY();
    auto line = View::create({ 0, bottom + 54, width, 2 });
    line->setBackgroundColor(Color::white(219.0 / 255));
    view()->addSubview(line);
    // With the picture ending at 200, the line covers 254 to 256, the icon 256 to 299, and the
    // table starts at 266.
    auto table = makeTable({ 0, bottom + 66, width, kRowHeight });
    auto icon = ImageView::create({ 0, bottom + 56, 50, 43 });
    icon->setImage(Image::imageNamed("more_findfate_recommen"));
    view()->addSubview(icon);
    return table->frame().maxY();
}

void RecommendFateViewController::cancelAllActions()
{
    FatePageController::cancelAllActions();
    avatarLoader().cancelImageDownloadActions();
}

} // namespace zelmora
