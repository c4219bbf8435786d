#include "Search/ZelmoraMapAnnotation.h"

namespace zelmora {

std::shared_ptr<ZelmoraMapAnnotation> ZelmoraMapAnnotation::initWithCoordinate(kit::ui::MapCoordinate coordinate,
    std::string identifier, std::shared_ptr<UserInfo> relatedUserInfo)
{
    return std::make_shared<ZelmoraMapAnnotation>(coordinate, std::move(identifier), std::move(relatedUserInfo));
}

ZelmoraMapAnnotation::ZelmoraMapAnnotation(kit::ui::MapCoordinate coordinate, std::string identifier,
    std::shared_ptr<UserInfo> relatedUserInfo)
    : kit::ui::MapAnnotation(kit::ui::MapAnnotationKind::Custom, coordinate)
    , m_uid(std::move(identifier))
    , m_userInfo(std::move(relatedUserInfo))
{
}

} // namespace zelmora
