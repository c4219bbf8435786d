/*
 * Logs a message at info, then passes a redacted copy to the listener, even when the log level
 * drops it; the listener runs under its mutex and must not call back here.
 */
#include "kit/foundation/Notice.h"

#include "kit/foundation/Log.h"

#include <mutex>
#include <string>

namespace kit::log {

namespace {

std::mutex g_listenerMutex;
std::function<void(std::string_view)> g_listener;

} // namespace

void notice(std::string_view message)
{
    info(message);
    std::lock_guard lock(g_listenerMutex);
    if (g_listener)
        g_listener(redact(message));
}

void setNoticeListener(std::function<void(std::string_view)> listener)
{
    std::lock_guard lock(g_listenerMutex);
    g_listener = std::move(listener);
}

} // namespace kit::log
