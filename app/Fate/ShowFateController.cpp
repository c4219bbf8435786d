/*
 * Turns a server reply about one found member into a picture page with the fate date and a hint
 * about how the member was found. setUserWithDic stores both in m_fateUser and m_kfindType, and
 * layOut reads them later. The reply therefore has to be set before the layout; without it the
 * hint uses kind 0.
 */
#include "Fate/ShowFateController.h"

#include "Common/ShareData.h"
#include "Extends/NSDictionary+Additions.h"
#include "Fate/FindFateRequests.h"
#include "Modal/UserInfo.h"

#include "kit/foundation/Localized.h"
#include "kit/foundation/Value.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/TableView.h"

#include <array>

namespace zelmora {

using namespace kit::ui;

std::shared_ptr<ShowFateController> ShowFateController::create()
{
    return std::make_shared<ShowFateController>();
}

ShowFateController::ShowFateController()
    : FatePageController({ "findUserInfoCell", 12, "more_findfate_abandonAgain" })
{
}

int ShowFateController::findTypeOf(const std::string& datasrc)
{
    if (datasrc == "db" || datasrc == "cache" || datasrc == "search")
        return 2;
    return datasrc == "guanzhu" ? 1 : 0;
}

std::string ShowFateController::hintKey(int findType, bool memberIsMan)
{
    static constexpr std::array<const char*, 3> kKeys { "more_findfate_hint_search_", "more_findfate_hint_focus_",
        "more_findfate_hint_mail_" };
    // Clamping keeps an out-of-range kind inside the three keys: 7 is read as 2 and -1 as 0.
    return std::string(kKeys[size_t(std::clamp(findType, 0, 2))]) + (memberIsMan ? "f" : "m");
}

void ShowFateController::setUserWithDic(const kit::Value& reply)
{
    // The base call comes first because the next line writes into m_fateUser, which must exist by
    // then.
    FatePageController::setUserWithDic(reply);
    m_fateUser->fateDate = FateMemberRecord::fateDate(getLongLongValueValueForKey(reply, "pal_time", 0));
    m_kfindType = findTypeOf(getWholeStringValueForKey(reply, "datasrc", ""));
}

double ShowFateController::layOut()
{
    makeTable(view()->bounds())
        ->setAutoresizingMask(AutoresizingMask::FlexibleWidth | AutoresizingMask::FlexibleHeight);
    auto picture = makePicture(95);
    const double w = picture->bounds().width();
    // Label positions follow the picture's width w: at 297 the date starts at x 131.5, y 39, and
    // at 594 at x 280, y 78.
    auto dateLabel = pictureLabel({ w / 2 - 17, w * 39 / 297, 160, 13 });
    dateLabel->setText(m_fateUser ? m_fateUser->fateDate : std::string());
    picture->addSubview(dateLabel);
    auto me = ShareData::sharedInstance().curUserInfo();
    auto hintLabel =
        wrappedPictureLabel({ w / 2 - 17, w * 72 / 297 }, kit::localized(hintKey(m_kfindType, !me || me->isMan())));
    picture->addSubview(hintLabel);
    return picture->frame().maxY() + 20;
}

} // namespace zelmora
