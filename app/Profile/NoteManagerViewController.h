#pragma once

// The member's self-introduction (field 231) in a full-screen text view, editable from the start and
// saved with Save. An empty text is not sent. An accepted text becomes the member's short note and
// the field's value, so the member's own pages show it at once.

#include "Parent/ATViewController.h"

#include "kit/foundation/NotificationCenter.h"
#include "kit/graphics/Geometry.h"

#include <memory>

namespace kit::ui {
class TextView;
}

namespace zelmora {

class NoteManagerViewController final : public ATViewController {
    struct Private {
        explicit Private() = default;
    };

public:
    static std::shared_ptr<NoteManagerViewController> initWithNibName();
    explicit NoteManagerViewController(Private);
    ~NoteManagerViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void setRightNavBar();
    void keyboardDidShow();
    void keyboardDidHide();
    void editUserInfo();
    void updateUserInfo();
    void updateUserInfoReturn(const kit::Value& reply);
    void tHttpAsyncActionSucess(uint32_t catalog, const kit::Value& value) override;
    void tHttpAsyncActionFailed(uint32_t catalog, const std::string& err) override;

private:
    void setSaveEnabled(bool enabled);

    std::shared_ptr<kit::ui::TextView> m_noteTextView;
    bool m_isEdited = false;
    kit::ui::Rect m_textFrame;
    std::string m_sentText;
    kit::ObserverToken m_keyboardDidShow;
    kit::ObserverToken m_keyboardDidHide;
};

} // namespace zelmora
