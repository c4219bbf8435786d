/*
 * Multiplies duration, repeats and autoreversal into one running time: 0.5 seconds, 3 cycles,
 * autoreversing, gives 3.
 */
#include "kit/ui/Animation.h"

#include <cmath>

namespace kit::ui {

double Animation::activeDuration() const
{
    double once = m_duration > 0 ? m_duration : defaultDuration;
    double cycles = m_repeatCount > 0 ? m_repeatCount : 1;
    if (std::isinf(cycles))
        return cycles;
    return once * cycles * (m_autoreverses ? 2 : 1);
}

} // namespace kit::ui
