#pragma once

// The info page of the me page: the signed-in member's profile as the service last returned it.
// Section 0 is the honour row (charm, credibility, certificates), section 1 the self-introduction
// (folded to 64 points when longer, with a control under it), then one section per group of
// `profile_list_me_new.plist`, each with an edit button that opens the group's editor. A
// pull-to-refresh asks the service again for the avatar address and the certificate states.

#include "Connect/THttpAsyncActionDelegate.h"
#include "Parent/PersonalSwitchController.h"
#include "Profile/HonorViewDelegate.h"

#include "kit/foundation/Value.h"

#include <memory>
#include <string>
#include <vector>

namespace kit::ui {
class View;
}

namespace zelmora {

class PersonalViewController;
class UserInfo;
class UserInfoNoteExpandView;

class PersonalInfoController final : public PersonalSwitchController,
                                     public HonorViewDelegate,
                                     public THttpAsyncActionDelegate {
public:
    static constexpr double kHonorRowHeight = 91;
    static constexpr double kFoldedNoteHeight = 64;
    static constexpr double kSectionHeaderHeight = 49;
    static constexpr double kNoteFooterHeight = 29;
    static constexpr double kFieldRowHeight = 33;

    struct NoteLayout {
        double noteHeight = 0;
        bool hasMoreNote = false;
    };
    // The unfolded row for a self-introduction whose text is `measured` points high.
    static NoteLayout noteLayoutFor(double measured);

    using PersonalSwitchController::PersonalSwitchController;

    void startWork() override;
    void personalViewWillAppear() override;
    void startRefreshData() override;

    void createData();
    void getUserInfo();
    void getUserInfoReturn(const kit::Value& reply);
    void getUserInfoFailed(const std::string& err);
    void clickNoteMore();
    void sectionEditAction(int tag);
    void clickCharmBtn();
    void clickTrustBtn();
    void honorView(HonorView& view, int goCer) override;
    void tHttpAsyncActionSucess(uint32_t catalog, const kit::Value& value) override;
    void tHttpAsyncActionFailed(uint32_t catalog, const std::string& err) override;

    // The right-hand text of the row of field `code`.
    static std::string fieldText(const std::string& code, const UserInfo& member);

    int numberOfSectionsInTableView(kit::ui::TableView&) override;
    int numberOfRowsInSection(kit::ui::TableView&, int section) override;
    std::shared_ptr<kit::ui::TableViewCell> cellForRowAtIndexPath(kit::ui::TableView& table,
        kit::ui::IndexPath indexPath) override;
    double heightForRowAtIndexPath(kit::ui::TableView&, kit::ui::IndexPath indexPath) override;
    double heightForHeaderInSection(kit::ui::TableView&, int section) override;
    double heightForFooterInSection(kit::ui::TableView&, int section) override;
    std::shared_ptr<kit::ui::View> viewForHeaderInSection(kit::ui::TableView& table, int section) override;
    std::shared_ptr<kit::ui::View> viewForFooterInSection(kit::ui::TableView&, int section) override;

private:
    std::shared_ptr<PersonalViewController> meScreen() const;
    bool meScreenIsAlone() const;
    void pushOnMeScreen(std::shared_ptr<kit::ui::ViewController> screen);
    void showFoldPicture();
    std::shared_ptr<kit::ui::TableViewCell> honorCell(kit::ui::TableView& table);
    std::shared_ptr<kit::ui::TableViewCell> noteCell(kit::ui::TableView& table);
    std::shared_ptr<kit::ui::TableViewCell> fieldCell(kit::ui::TableView& table, kit::ui::IndexPath indexPath);
    std::shared_ptr<kit::ui::ViewController> editorFor(int tag) const;
    std::vector<std::string> codesOf(size_t entry, const char* key) const;

    std::vector<kit::Value> m_showsAllKeys;
    std::shared_ptr<UserInfoNoteExpandView> m_noteFooterView;
    bool m_hasShowAllNote = false;
    bool m_hasMoreNote = false;
    double m_noteHeight = 0;
};

} // namespace zelmora
