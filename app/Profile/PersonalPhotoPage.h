#pragma once

// The life photos as the first page of the me page's switch bar. The photo controller works through
// the me page as its PersonalPageOwner (queue, tips, table, refresh hooks); this page hands it the
// switch bar's calls.

#include "Profile/PersonalSwitchController.h"

#include <memory>

namespace zelmora {

class PersonalPageOwner;
class PersonalPhotoController;

class PersonalPhotoPage final : public PersonalSwitchController {
public:
    PersonalPhotoPage(std::weak_ptr<PersonalSwitchHost> host, std::weak_ptr<PersonalPageOwner> owner);

    void startWork() override;
    void stopWork() override;
    void startRefreshData() override;
    void personViewDidLoad() override;
    void purchaseingSucess() override;
    void purchaseingFail() override;
    // The refresh the photos asked for has its answer.
    void didEndRefresh();

    const std::shared_ptr<PersonalPhotoController>& personalPhotoController() const { return m_photos; }

private:
    std::shared_ptr<PersonalPhotoController> m_photos;
};

} // namespace zelmora
