/*
 * Fills one table of function pointers from the SDL library at run time. load() runs openLibrary()
 * once and keeps its result, while sdl() hands out the same table without checking it, so a call
 * before a successful load goes through a null pointer.
 */
#include "kit/display/SdlLibrary.h"

#include "kit/foundation/DynamicLibrary.h"

#include <dlfcn.h>

#include <string>

namespace kit::display {

namespace {

// The name of the library's file that the build's SDL headers belong to (a major version's ABI).
constexpr const char* kLibraryFile = "libSDL2-2.0.so.0";

SdlLibrary loaded;

Result<const SdlLibrary*> openLibrary()
{
    auto library = DynamicLibrary::open(kLibraryFile, RTLD_NOW | RTLD_LOCAL);
    if (library.isError())
        return makeError("no desktop display: " + library.error().message);
// Each name in the list becomes one lookup, such as "SDL_GetError" into loaded.GetError.
#define KIT_SDL_RESOLVE(name) library.value().find(loaded.name, "SDL_" #name);
    KIT_SDL_EVERY_FUNCTION(KIT_SDL_RESOLVE)
#undef KIT_SDL_RESOLVE
    if (!library.value().missing().empty()) {
        // Cleared before the library closes, so no pointer into unmapped code remains.
        loaded = {};
        library.value().close();
        return makeError(std::string("no desktop display: ") + kLibraryFile + " lacks " + library.value().missing());
    }
    return &loaded;
}

} // namespace

Result<const SdlLibrary*> SdlLibrary::load()
{
    // A failure is kept too: later calls do not try again.
    static const Result<const SdlLibrary*> result = openLibrary();
    return result;
}

const SdlLibrary& sdl()
{
    return loaded;
}

} // namespace kit::display
