/*
 * Looks up SDL's audio calls in a shared library at run time and hands out a table of their
 * addresses, one per file name. A table enters the shared map only once every call in it is bound.
 * A failure leaves its reason in *why and nothing in the map, so the next load of that name tries
 * again.
 */
#include "sdl_library.h"

#include <dlfcn.h>

#include <map>
#include <memory>
#include <mutex>

namespace console::audio {
namespace {

// A library of that name without one of SDL's calls is not SDL 2.
template <typename F>
bool bind(void* handle, const char* name, F& f, std::string* why) {
    f = reinterpret_cast<F>(dlsym(handle, name));
    if (f == nullptr) *why = std::string("no ") + name + " in it";
    return f != nullptr;
}

}  // namespace

const SdlLibrary* SdlLibrary::load(const std::string& file, std::string* why) {
    // Loaded once per file name: never unloaded, as SDL's threads may
    // outlive any one speaker.
    static std::mutex mutex;
    static std::map<std::string, std::unique_ptr<SdlLibrary>> loaded;
    // Held through dlopen and the binding, so two threads asking for one name cannot both load it.
    std::lock_guard lock(mutex);
    if (const auto it = loaded.find(file); it != loaded.end()) return it->second.get();
    // RTLD_NOW resolves the library's undefined functions here, so a missing one fails the load
    // rather than a later call.
    void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* err = dlerror();
        *why = err ? err : file + ": cannot be loaded";
        return nullptr;
    }
    auto sdl = std::make_unique<SdlLibrary>();
    // The && stops at the first call not found, so *why names that one.
    const bool all = bind(handle, "SDL_SetHint", sdl->SetHint, why) &&
                     bind(handle, "SDL_LogSetOutputFunction", sdl->LogSetOutputFunction, why) &&
                     bind(handle, "SDL_InitSubSystem", sdl->InitSubSystem, why) &&
                     bind(handle, "SDL_QuitSubSystem", sdl->QuitSubSystem, why) &&
                     bind(handle, "SDL_GetError", sdl->GetError, why) &&
                     bind(handle, "SDL_OpenAudioDevice", sdl->OpenAudioDevice, why) &&
                     bind(handle, "SDL_PauseAudioDevice", sdl->PauseAudioDevice, why) &&
                     bind(handle, "SDL_CloseAudioDevice", sdl->CloseAudioDevice, why) &&
                     bind(handle, "SDL_TLSCleanup", sdl->TLSCleanup, why);
    if (!all) {
        *why = file + ": " + *why;
        dlclose(handle);
        return nullptr;
    }
    return loaded.emplace(file, std::move(sdl)).first->second.get();
}

}  // namespace console::audio
