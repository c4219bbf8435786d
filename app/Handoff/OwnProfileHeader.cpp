/*
 * Creates profile headers through a replaceable maker shared by the whole process.
 */
#include "Handoff/OwnProfileHeader.h"

namespace zelmora {

namespace {

OwnProfileHeader::Factory& ownProfileHeaderFactory()
{
    static OwnProfileHeader::Factory shared;
    return shared;
}

} // namespace

void OwnProfileHeader::setFactory(Factory factory)
{
    // Storing an empty factory makes make() return null again.
    ownProfileHeaderFactory() = std::move(factory);
}

std::shared_ptr<OwnProfileHeader> OwnProfileHeader::make(kit::ui::Rect frame)
{
    return ownProfileHeaderFactory() ? ownProfileHeaderFactory()(frame) : nullptr;
}

} // namespace zelmora
