#pragma once

// The contacts menu, the third page of the me page: the relations screens provide it and hand its
// maker to setFactory() at start-up; the me page makes it with its own table's host.

#include <functional>
#include <memory>

namespace zelmora {

class PersonalSwitchController;
class PersonalSwitchHost;

class ContactsPage {
public:
    using Factory = std::function<std::shared_ptr<PersonalSwitchController>(std::weak_ptr<PersonalSwitchHost>)>;

    static void setFactory(Factory factory);
    // A new page, or nothing while no feature has provided one.
    static std::shared_ptr<PersonalSwitchController> make(std::weak_ptr<PersonalSwitchHost> host);
};

} // namespace zelmora
