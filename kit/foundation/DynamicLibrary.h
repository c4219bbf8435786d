#pragma once

// A library opened while the program runs (dlopen) rather than linked in, and its functions found
// by name: for a library the program may never need, or needs only after it has started.

#include "kit/foundation/Result.h"

#include <string>

namespace kit {

class DynamicLibrary {
public:
    // Opens the library file `file` with dlopen's `flags`; the error carries the loader's words.
    static Result<DynamicLibrary> open(const char* file, int flags);

    // Points `function` at the library's function `name`; a name it lacks is listed in missing().
    template<typename Function>
    void find(Function& function, const char* name)
    {
        function = reinterpret_cast<Function>(symbol(name));
    }

    // The names find() did not find, separated by commas; empty when it found them all.
    const std::string& missing() const { return m_missing; }
    // Lets go of the library: nothing found in it may be called after.
    void close();

private:
    explicit DynamicLibrary(void* handle);
    void* symbol(const char* name);

    void* m_handle;
    std::string m_missing;
};

} // namespace kit
