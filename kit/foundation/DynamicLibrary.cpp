/*
 * Wraps a dlopen handle: open() turns a failed load into an error, symbol() looks names up and
 * gathers the missing ones, and close() lets the handle go.
 */
#include "kit/foundation/DynamicLibrary.h"

#include <dlfcn.h>

namespace kit {

Result<DynamicLibrary> DynamicLibrary::open(const char* file, int flags)
{
    void* handle = dlopen(file, flags);
    if (!handle)
        return makeError(std::string("cannot load ") + file + ": " + dlerror());
    return DynamicLibrary(handle);
}

DynamicLibrary::DynamicLibrary(void* handle)
    : m_handle(handle)
{
}

void* DynamicLibrary::symbol(const char* name)
{
    void* found = m_handle ? dlsym(m_handle, name) : nullptr;
    if (!found)
        m_missing += m_missing.empty() ? name : std::string(", ") + name;
    return found;
}

void DynamicLibrary::close()
{
    if (m_handle)
        dlclose(m_handle);
    // Cleared so that a second close() does nothing and a later symbol() finds nothing.
    m_handle = nullptr;
}

} // namespace kit
