// SDL's audio, loaded at run time (beside the first screen, so that sound
// is ready when the player turns it on) rather than linked: a machine
// without SDL plays the games silent. Only the calls the speaker makes,
// under SDL's own names and types.
#pragma once

#include <SDL.h>

#include <string>

namespace console::audio {

struct SdlLibrary {
    decltype(&SDL_SetHint) SetHint;
    decltype(&SDL_LogSetOutputFunction) LogSetOutputFunction;
    decltype(&SDL_InitSubSystem) InitSubSystem;
    decltype(&SDL_QuitSubSystem) QuitSubSystem;
    decltype(&SDL_GetError) GetError;
    decltype(&SDL_OpenAudioDevice) OpenAudioDevice;
    decltype(&SDL_PauseAudioDevice) PauseAudioDevice;
    decltype(&SDL_CloseAudioDevice) CloseAudioDevice;
    decltype(&SDL_TLSCleanup) TLSCleanup;

    // The library of that file name (found as the dynamic loader finds
    // libraries), loaded once and kept for the life of the process; null,
    // with the loader's reason in *why, when it cannot be had.
    static const SdlLibrary* load(const std::string& file, std::string* why);
};

}  // namespace console::audio
