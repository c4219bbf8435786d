/*
 * Reads the installed clock's wall time and wraps it as a Date.
 */
#include "kit/foundation/Date.h"

#include "kit/foundation/Clock.h"

namespace kit {

Date Date::now()
{
    return Date(Clock::current().wall());
}

} // namespace kit
