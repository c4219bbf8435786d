#pragma once

// The basic-information group: above the editable fields, the five the member cannot change here
// (nickname, age, height, education, marital status), marked with a red "*". Tapping one of those
// offers to call or write to customer service instead of opening a picker.

#include "Profile/ProfileManagerDetailViewController.h"

#include "kit/ui/ActionSheet.h"

namespace zelmora {

class ProfileManagerBasicInfoViewController final : public ProfileManagerDetailViewController,
                                                    public kit::ui::ActionSheetDelegate {
public:
    static constexpr int kReadonlySection = 0;
    static constexpr int kEditableSection = 1;

    static std::shared_ptr<ProfileManagerBasicInfoViewController> init();
    explicit ProfileManagerBasicInfoViewController(Private);

    int numberOfSectionsInTableView(kit::ui::TableView&) override { return 2; }
    int numberOfRowsInSection(kit::ui::TableView&, int section) override;
    std::shared_ptr<kit::ui::TableViewCell> cellForRowAtIndexPath(kit::ui::TableView&,
        kit::ui::IndexPath indexPath) override;
    void didSelectRowAtIndexPath(kit::ui::TableView&, kit::ui::IndexPath indexPath) override;

    void notifyNeedContactWithZelmora();
    void clickedButtonAtIndex(kit::ui::ActionSheet&, int buttonIndex) override;

private:
    std::shared_ptr<kit::ui::TableViewCell> readonlyCell(kit::ui::TableView& table, int row);
    std::string readonlyValueText(const std::string& code) const;

    std::vector<std::string> m_readonlyProfilesArray;
};

} // namespace zelmora
