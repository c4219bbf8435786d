#include "kit/testing/TestSupport.h"

#include "kit/foundation/NotificationCenter.h"
#include "kit/foundation/RunLoop.h"

namespace kit::testing {

PlatformReset::PlatformReset()
    : clock(ManualClock::install())
{
    RunLoop::main().reset();
    NotificationCenter::defaultCenter().removeAll();
}

PlatformReset::~PlatformReset()
{
    RunLoop::main().reset();
    NotificationCenter::defaultCenter().removeAll();
    Clock::installSystemClock();
}

} // namespace kit::testing
