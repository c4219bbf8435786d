/*
 * Puts the process-wide services into a known state when the object is built and lets go of the
 * temporary state when it is destroyed, so it has to outlive the work of its test.
 */
#include "kit/testing/TestSupport.h"

#include "kit/foundation/DispatchQueue.h"
#include "kit/foundation/Keychain.h"
#include "kit/foundation/NotificationCenter.h"
#include "kit/foundation/Paths.h"
#include "kit/foundation/RunLoop.h"
#include "kit/foundation/UserDefaults.h"
#include "kit/services/PaymentQueue.h"
#include "kit/services/ProductsRequest.h"
#include "kit/services/UsageStatistics.h"

#include <cstdlib>
#include <stdexcept>
#include <system_error>

namespace kit::testing {

namespace {

std::filesystem::path makeTemporaryRoot()
{
    // mkdtemp writes the name it chose over the six X's, so it needs a writable buffer, and the
    // same string then holds the new directory's path.
    std::string pattern = (std::filesystem::temp_directory_path() / "zelmora-test-XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("cannot create a temporary storage root");
    return pattern;
}

} // namespace

PlatformReset::PlatformReset()
    : clock(ManualClock::install())
    , root(makeTemporaryRoot())
{
    RunLoop::main().reset();
    NotificationCenter::defaultCenter().removeAll();
    // The root is switched before the defaults and the keychain are reset, because they read from
    // it.
    Paths::setRoot(root);
    UserDefaults::resetStandard();
    Keychain::resetShared();
    DispatchQueue::setInlineMode(false);
    services::PaymentQueue::resetDefault();
    services::ProductsRequest::reset();
    services::UsageStatistics::reset();
}

PlatformReset::~PlatformReset()
{
    RunLoop::main().reset();
    NotificationCenter::defaultCenter().removeAll();
    Clock::installSystemClock();
    Paths::useDefaultRoot();
    UserDefaults::resetStandard();
    Keychain::resetShared();
    DispatchQueue::setInlineMode(false);
    // With an error code a failed removal does not throw, which would end the program inside a
    // destructor.
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
}

} // namespace kit::testing
