#pragma once

// The settings list: a grouped table of ten rows in five sections that opens the push, location and
// greeting-message settings, rates and recommends the application, opens the feedback, how-to and
// about pages, clears the caches and signs the member out. It keeps no settings of its own.
//
// While the caches are being cleared the list takes no touches, so neither a second clearing nor a
// sign-out can start; the progress box it shows is updated from the clearing's thread.

#include "Parent/ATViewController.h"

#include "kit/ui/ActionSheet.h"
#include "kit/ui/AlertView.h"
#include "kit/ui/TableView.h"

#include <memory>
#include <optional>
#include <string_view>

namespace zelmora {

class ZMProgressView;

class MoreSetViewController final : public ATViewController,
                                    public kit::ui::TableViewDataSource,
                                    public kit::ui::TableViewDelegate,
                                    public kit::ui::AlertViewDelegate,
                                    public kit::ui::ActionSheetDelegate {
public:
    static constexpr int32_t kAdTag = 8;

    // Where a share choice goes: the share manager's target code and the text key of the message.
    struct ShareChoice {
        int target;
        std::string_view textKey;
        bool operator==(const ShareChoice&) const = default;
    };

    static std::shared_ptr<MoreSetViewController> create();
    MoreSetViewController();

    void viewDidLoad() override;

    int numberOfSectionsInTableView(kit::ui::TableView&) override;
    int numberOfRowsInSection(kit::ui::TableView&, int section) override;
    std::shared_ptr<kit::ui::TableViewCell> cellForRowAtIndexPath(kit::ui::TableView& tableView,
        kit::ui::IndexPath indexPath) override;
    void didSelectRowAtIndexPath(kit::ui::TableView& tableView, kit::ui::IndexPath indexPath) override;

    void clickedButtonAtIndex(kit::ui::AlertView& alertView, int buttonIndex) override;
    void clickedButtonAtIndex(kit::ui::ActionSheet& actionSheet, int buttonIndex) override;

    // Positions mean 0 SMS, 1 the OAuth 2.0 microblog, 2 the OAuth 1.0 microblog, 3 e-mail; a sheet
    // without SMS (4 buttons) starts at position 1. Nothing for the cancel button.
    static std::optional<ShareChoice> shareChoiceForButtonIndex(int buttonIndex, int numberOfButtons, int cancelIndex);

    void clearCache();
    void dealClearCacheSucess();
    void signOut();
    void clearUserInfo();

private:
    using RowAction = void (MoreSetViewController::*)();
    struct Row {
        const char* textKey;
        RowAction action;
    };
    static const std::vector<std::vector<Row>>& rows();
    static bool isSignOutSection(int section);

    std::shared_ptr<kit::ui::TableViewCell> settingCell(kit::ui::TableView& tableView, kit::ui::IndexPath indexPath);
    std::shared_ptr<kit::ui::TableViewCell> signOutCell(kit::ui::TableView& tableView);
    void pushScreen(std::shared_ptr<kit::ui::ViewController> screen);

    void openPushSettings();
    void openLocationSettings();
    void openMatchSettings();
    void rateApplication();
    void shareApplication();
    void openFeedback();
    void openHowTo();
    void openAbout();
    void askSignOut();
    void shareWithMsg(const ShareChoice& choice);
    void showProgressBox();

    std::shared_ptr<kit::ui::TableView> m_tableView;
    std::shared_ptr<ZMProgressView> m_zmProgressView;
};

} // namespace zelmora
