#include "Handoff/ContactsPage.h"

namespace zelmora {

namespace {

ContactsPage::Factory& factory()
{
    static ContactsPage::Factory shared;
    return shared;
}

} // namespace

void ContactsPage::setFactory(Factory made)
{
    factory() = std::move(made);
}

std::shared_ptr<PersonalSwitchController> ContactsPage::make(std::weak_ptr<PersonalSwitchHost> host)
{
    return factory() ? factory()(std::move(host)) : nullptr;
}

} // namespace zelmora
