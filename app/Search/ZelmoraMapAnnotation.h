#pragma once

// A member's pin on the member map. Its title is the member's uid text, by which pins are matched to
// members, and its subtitle the member's sex text ("f" for women); the caller sets both.

#include "kit/ui/MapAnnotation.h"

#include <memory>

namespace zelmora {

class ZelmoraMapAnnotation : public kit::ui::MapAnnotation {
public:
    static std::shared_ptr<ZelmoraMapAnnotation> initWithCoordinate(kit::ui::MapCoordinate coordinate);
    explicit ZelmoraMapAnnotation(kit::ui::MapCoordinate coordinate);
};

} // namespace zelmora
