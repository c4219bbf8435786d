/*
 * Stores the maker of the contacts page and forwards the host to it.
 */
#include "Handoff/ContactsPage.h"

namespace zelmora {

namespace {

ContactsPage::Factory& contactsPageFactory()
{
    static ContactsPage::Factory shared;
    return shared;
}

} // namespace

void ContactsPage::setFactory(Factory made)
{
    // A later call replaces the earlier maker; an empty one makes make() return null again.
    contactsPageFactory() = std::move(made);
}

std::shared_ptr<PersonalSwitchController> ContactsPage::make(std::weak_ptr<PersonalSwitchHost> host)
{
    return contactsPageFactory() ? contactsPageFactory()(std::move(host)) : nullptr;
}

} // namespace zelmora
