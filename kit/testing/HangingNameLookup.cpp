/*
 * Replaces the socket streams' name lookup with one that counts calls for the listed names at a
 * gate and holds them there, so a test can wait until lookups are stuck and then let them go. The
 * lookup shares ownership of the gate, so one still waiting can outlive the object.
 */
#include "kit/testing/HangingNameLookup.h"

#include "kit/net/SocketStream.h"

#include <chrono>

namespace kit::testing {

namespace {

constexpr auto kLongestHang = std::chrono::seconds(5);

} // namespace

HangingNameLookup::HangingNameLookup(std::set<std::string> hangingNames)
{
    SocketStream::setNameLookup(
        [gate = m_gate, names = std::move(hangingNames)](const std::string& host) -> Result<std::vector<std::string>> {
            if (names.contains(host)) {
                std::unique_lock lock(gate->mutex);
                ++gate->blocked;
                gate->changed.notify_all();
                // The wait gives up the mutex, so release() and further lookups can get in; after
                // a release, later lookups pass at once.
                gate->changed.wait_for(lock, kLongestHang, [&] { return gate->released; });
            }
            return std::vector<std::string> { "127.0.0.1" };
        });
}

HangingNameLookup::~HangingNameLookup()
{
    release();
    SocketStream::setNameLookup(nullptr);
}

bool HangingNameLookup::awaitBlocked(std::size_t count)
{
    std::unique_lock lock(m_gate->mutex);
    return m_gate->changed.wait_for(lock, kLongestHang, [&] { return m_gate->blocked >= count; });
}

void HangingNameLookup::release()
{
    std::lock_guard lock(m_gate->mutex);
    m_gate->released = true;
    m_gate->changed.notify_all();
}

} // namespace kit::testing
