/*
 * Turns a fraction into percent text, dropping decimals: 0.5 gives "50%".
 */
#include "Profile/PhotoProgressText.h"

#include "kit/foundation/Format.h"

namespace zelmora {

std::string PhotoProgressText::percent(float fraction) { return kit::format("%d%@", int(fraction * 100), "%"); }

} // namespace zelmora
