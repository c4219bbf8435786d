#include "kit/display/SdlLibrary.h"

#include <dlfcn.h>

#include <string>

namespace kit::display {

namespace {

// The name of the library's file that the build's SDL headers belong to (a major version's ABI).
constexpr const char* kLibraryFile = "libSDL2-2.0.so.0";

SdlLibrary loaded;

Result<const SdlLibrary*> openLibrary()
{
    void* library = dlopen(kLibraryFile, RTLD_NOW | RTLD_LOCAL);
    if (!library)
        return makeError(std::string("no desktop display: cannot load SDL: ") + dlerror());
    std::string missing;
#define KIT_SDL_RESOLVE(name)                                                                                          \
    loaded.name = reinterpret_cast<decltype(loaded.name)>(dlsym(library, "SDL_" #name));                               \
    if (!loaded.name)                                                                                                  \
        missing += missing.empty() ? "SDL_" #name : ", SDL_" #name;
    KIT_SDL_EVERY_FUNCTION(KIT_SDL_RESOLVE)
#undef KIT_SDL_RESOLVE
    if (!missing.empty()) {
        loaded = {};
        dlclose(library);
        return makeError(std::string("no desktop display: ") + kLibraryFile + " lacks " + missing);
    }
    return &loaded;
}

} // namespace

Result<const SdlLibrary*> SdlLibrary::load()
{
    static const Result<const SdlLibrary*> result = openLibrary();
    return result;
}

const SdlLibrary& sdl()
{
    return loaded;
}

} // namespace kit::display
