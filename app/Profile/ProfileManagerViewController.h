#pragma once

// The signed-in member's profile management list: a header with the avatar (tap to replace it, the
// new photo is uploaded at once) and a bar telling how complete the profile is, then one row per
// part of the profile (self-introduction, match conditions, groups of fields, the status) with its
// finished mark. A row opens that part's editor; coming back refreshes its mark and the bar.
// "preview" shows the member's own profile page as others see it. The screen never loads the
// profile itself: it shows what sign-on and the profile screens put into the signed-in member.

#include "Parent/STTableViewController.h"

#include "kit/foundation/Value.h"
#include "kit/ui/IndexPath.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kit::ui {
class Image;
class Label;
} // namespace kit::ui

namespace zelmora {

class ProfileManagerHeaderView;
class UserInfo;

class ProfileManagerViewController final : public STTableViewController {
    struct Private {
        explicit Private() = default;
    };

public:
    static constexpr int32_t kScreenCode = 405;
    static constexpr int kNoteSection = 0;
    static constexpr int kStatusSection = 3;
    static constexpr unsigned kCompletenessCodes = 34;

    static std::shared_ptr<ProfileManagerViewController> initWithStyle(kit::ui::TableViewStyle style);
    ProfileManagerViewController(Private, kit::ui::TableViewStyle style);
    ~ProfileManagerViewController() override;

    // The share of the profile filled in, from 7/51 (nothing, no avatar) to 1.
    static double profileCompleteProcess(const UserInfo& member);
    // How many of `codes` the signed-in member has filled (a non-zero number).
    static unsigned getProfileCompleteProcessFor(const std::vector<std::string>& codes);

    void initData();
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void previewProfile();
    void updateProfileCompleteProcess();

    int numberOfSectionsInTableView(kit::ui::TableView&) override { return int(m_entries.size()); }
    int numberOfRowsInSection(kit::ui::TableView&, int section) override;
    std::shared_ptr<kit::ui::TableViewCell> cellForRowAtIndexPath(kit::ui::TableView&,
        kit::ui::IndexPath indexPath) override;
    void didSelectRowAtIndexPath(kit::ui::TableView&, kit::ui::IndexPath indexPath) override;

    void selectAvatar();
    void uploadAvatar();
    void uploadAvatarReturn(const kit::Value& reply);
    void uploadAvatarFailed(const std::string& err);
    void avatarAddCheckState();
    void tHttpAsyncActionSucess(uint32_t catalog, const kit::Value& value) override;
    void tHttpAsyncActionFailed(uint32_t catalog, const std::string& err) override;

    // Takes a picked photo as the new avatar (the photo picker's finish).
    void didPickAvatar(std::shared_ptr<kit::ui::Image> image);

private:
    std::shared_ptr<kit::ui::TableViewCell> tableviewCellWithReuseIdentifier(const std::string& identifier);
    void fillMark(kit::ui::TableViewCell& cell, const kit::Value& row, kit::ui::IndexPath indexPath);
    std::shared_ptr<kit::ui::ViewController> editorFor(const kit::Value& row, kit::ui::IndexPath indexPath);

    std::vector<std::vector<kit::Value>> m_entries;
    std::shared_ptr<ProfileManagerHeaderView> m_profileHeaderView;
    std::shared_ptr<kit::ui::Image> m_myAvatarImage;
    std::optional<kit::ui::IndexPath> m_editingIndexPath;
    std::shared_ptr<kit::ui::Label> m_checkStateLabel;
};

} // namespace zelmora
