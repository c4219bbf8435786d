#pragma once

// What the found-fate and the recommended-fate pages share: the one member the daily search
// produced, shown in a one-row table that opens the profile, and two buttons. Keep greets the member
// with the find-fate marker (bought stamps resend it without the marker); give up hands the discard
// request to the assistant. Both leave by popping to the second screen of the stack, the find-fate
// entry, which frees the search screen with them. The pages differ in their picture and texts.

#include "Connect/IconDownloader.h"
#include "Parent/ATViewController.h"
#include "Parent/MemberAvatarLoader.h"

#include "kit/foundation/ValueFwd.h"
#include "kit/ui/TableViewDataSource.h"
#include "kit/ui/TableViewDelegate.h"

#include <memory>
#include <string>

namespace kit::ui {
class Button;
class ImageView;
class Label;
class TableView;
} // namespace kit::ui

namespace zelmora {

class UserInfo;

class FatePageController : public ATViewController,
                           public kit::ui::TableViewDataSource,
                           public kit::ui::TableViewDelegate,
                           public IconDownloaderDelegate {
public:
    static constexpr double kRowHeight = 88;
    static constexpr const char* kFateProducts = "fate";

    ~FatePageController() override;

    void viewDidLoad() override;

    // The member of a search reply: "person_info" with the top-level "uid".
    virtual void setUserWithDic(const kit::Value& reply);

    void clickOnRetainFate();
    void clickOnAbandonFate();
    void goBack();

    void sendFateSuccessed(FateSender& sender, uint32_t toSayHiUid, uint32_t toSayHiCatalog) override;
    void sendFateFailed(FateSender& sender, uint32_t toSayHiUid, uint32_t toSayHiCatalog, const std::string& error,
        int retcode) override;
    void purchaseSuccessed(PurchaseEngine& engine, std::shared_ptr<ProductInfo> product) override;
    void purchaseFailed(PurchaseEngine& engine, std::shared_ptr<ProductInfo> product,
        const std::string& error) override;

    int numberOfRowsInSection(kit::ui::TableView& tableView, int section) override;
    double heightForRowAtIndexPath(kit::ui::TableView& tableView, kit::ui::IndexPath indexPath) override;
    std::shared_ptr<kit::ui::TableViewCell> cellForRowAtIndexPath(kit::ui::TableView& tableView,
        kit::ui::IndexPath indexPath) override;
    void didSelectRowAtIndexPath(kit::ui::TableView& tableView, kit::ui::IndexPath indexPath) override;
    void appImageDidLoad(kit::ui::IndexPath indexPath) override;

protected:
    struct Look {
        const char* cellIdentifier;
        int rowStyle;
        const char* abandonTitle;
    };

    explicit FatePageController(Look look);
    // Places the table, the picture and its texts; answers the y of the buttons.
    virtual double layOut() = 0;

    std::shared_ptr<kit::ui::TableView> makeTable(kit::ui::Rect frame);
    std::shared_ptr<kit::ui::ImageView> makePicture(double y);
    // A label in the picture's look: 12 points, dark red, clear.
    static std::shared_ptr<kit::ui::Label> pictureLabel(kit::ui::Rect frame);
    // A picture label sized to `text` within 160 x 100, on as many lines as it needs.
    static std::shared_ptr<kit::ui::Label> wrappedPictureLabel(kit::ui::Point origin, const std::string& text);
    MemberAvatarLoader& avatarLoader() { return m_avatars; }

    std::shared_ptr<UserInfo> m_fateUser;

private:
    std::shared_ptr<kit::ui::Button> makeButton(double x, double y, const std::string& title);
    void popToEntry();
    void resendFate(const ParameterList& suffix);
    std::weak_ptr<IconDownloaderDelegate> downloadDelegate();

    Look m_look;
    std::shared_ptr<kit::ui::TableView> m_tableView;
    MemberAvatarLoader m_avatars;
};

} // namespace zelmora
