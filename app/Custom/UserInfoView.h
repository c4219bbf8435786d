#pragma once

// The body of a member row: the avatar on the left, the nickname with service badges and a few
// lines of profile text beside it, in the list style its owner chooses. Everything is drawn in one
// pass, without subviews, so that long member lists scroll smoothly; the row's buttons and labels
// lie on top of it (Custom/UserInfoCell.h).

#include "kit/foundation/Value.h"
#include "kit/graphics/Font.h"
#include "kit/ui/View.h"

#include <memory>
#include <string>

namespace kit::ui {
class DrawingContext;
class Image;
} // namespace kit::ui

namespace zelmora {

class UserInfo;

class UserInfoView : public kit::ui::View {
public:
    static std::shared_ptr<UserInfoView> create(kit::ui::Rect frame = {});
    explicit UserInfoView(kit::ui::Rect frame = {});

    // Redraws also when the same member comes again: its avatar or greeting may have changed.
    void setUser(std::shared_ptr<UserInfo> user);
    void setType(int type) { m_type = type; }
    void setHighlighted(bool highlighted);
    // Impression tag records ({"id": integer, "desc": text}) against which style 8 resolves the
    // member's impressions.
    void setImpressAry(kit::Value impressAry) { m_impressAry = std::move(impressAry); }

    void draw(kit::ui::DrawingContext& context) override;

private:
    using Context = kit::ui::DrawingContext;
    using Point = kit::ui::Point;

    // Where a nickname goes: with a service badge the badge sits at `badge` and the name moves
    // `shiftWithBadge` points right of `name`.
    struct NamePlacement {
        Point badge;
        Point name;
        double shiftWithBadge = 20;
    };

    // One drawing per list style; each reads the member anew.
    void drawRect_Normal(Context& context);
    void drawRect_UserInfo(Context& context);
    void drawRect_myprofile(Context& context);
    void drawRect_mail_userInfo(Context& context);
    void drawRect_wholookme_userInfo(Context& context);
    void drawRect_Location_notify(Context& context);
    void drawRect_v_member(Context& context);
    void drawRect_Chat(Context& context);
    void drawRect_Impress(Context& context);
    void drawRect_Map(Context& context);
    void drawRect_FindFate(Context& context);
    void drawRect_ChramRank(Context& context);
    void drawRect_Shake(Context& context);
    void drawRect_MeetList(Context& context);
    void drawRect_Notify(Context& context);

    void drawAvatar(Context& context, Point corner, const char* missingImage = "image_loading_m.png") const;
    std::shared_ptr<kit::ui::Image> serviceBadge() const;
    void drawBadgeAndName(Context& context, NamePlacement placement, const std::string& name,
        const kit::ui::Font& font) const;
    // Avatar, badge, name and unread mark, as most member lists begin.
    void drawListHead(Context& context, bool withUnreadMark = true) const;
    void drawUnreadMark(Context& context) const;
    // Avatar and name without badge, as the mail, chat and meeting lists begin.
    void drawPlainHead(Context& context, double nameY) const;
    void drawLine(Context& context, const std::string& text, Point at) const;
    // Where the first of the row's buttons laid over the view beside a line at `at` begins.
    double roomRightOf(Point at, double lineHeight) const;
    void drawTwoLayouts(Context& context, Point first, Point second) const;
    void drawDistanceMark(Context& context, Point corner, const std::string& distance) const;
    void drawIntimacy(Context& context) const;
    void drawCertificationStars(Context& context) const;
    void drawImpressTags(Context& context) const;
    const kit::Value* impressRecord(int impressId) const;
    void drawServiceFlags(Context& context) const;
    bool stopsAtAge() const;
    // The profile lines under the name: none for a member of unknown age; otherwise the fill
    // colour becomes `normal` (white on a highlighted row) and the caller draws them.
    bool beginProfileLines(Context& context, const kit::ui::Color& normal) const;
    void setLineColor(Context& context, const kit::ui::Color& normal) const;

    std::shared_ptr<UserInfo> m_user;
    kit::Value m_impressAry = kit::Value::array();
    int m_type = 0;
    bool m_highlighted = false;
};

} // namespace zelmora
