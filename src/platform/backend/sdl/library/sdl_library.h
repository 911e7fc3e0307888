#pragma once
// SDL2, opened the first time the window or the sound asks for it rather than when
// the program starts: a second copy that only hands its command line over never maps
// SDL and the forty-odd libraries it pulls in (X11, Wayland, PulseAudio, ALSA, D-Bus),
// which took most of such a copy's time. Only SDL's headers are used at build time.
#include <SDL.h>

#include <string>

namespace cadenzo::platform {

// Every SDL function the window and the sound call, by their names without "SDL_"
// (left as it is: clang-format indents each continued line of it further).
// clang-format off
#define CADENZO_SDL_FUNCTIONS(X)                                                                          \
  X(InitSubSystem) X(QuitSubSystem) X(GetError) X(free) X(SetHint) X(GetDisplayUsableBounds)                \
  X(CreateWindow) X(DestroyWindow) X(SetWindowSize) X(SetWindowPosition) X(GetWindowDisplayIndex)           \
  X(GetWindowBordersSize) X(GetWindowFlags) X(MinimizeWindow) X(RestoreWindow) X(RaiseWindow)               \
  X(GetWindowSurface) X(UpdateWindowSurface) X(CreateRGBSurfaceWithFormat) X(FreeSurface) X(UpperBlit)      \
  X(UpperBlitScaled) X(RegisterEvents) X(PushEvent) X(PollEvent) X(WaitEventTimeout) X(CreateSystemCursor)  \
  X(SetCursor) X(FreeCursor) X(DisableScreenSaver) X(EnableScreenSaver) X(StartTextInput)                   \
  X(SetClipboardText) X(HasClipboardText) X(GetClipboardText) X(GetNumAudioDevices) X(OpenAudioDevice)      \
  X(PauseAudioDevice) X(CloseAudioDevice)
// clang-format on

struct SdlLibrary {
#define CADENZO_SDL_MEMBER(name) decltype(&::SDL_##name) name = nullptr;
  CADENZO_SDL_FUNCTIONS(CADENZO_SDL_MEMBER)
#undef CADENZO_SDL_MEMBER
};

// The library, opened once (from any thread); null with `error` set when it is not
// installed or lacks one of the functions.
const SdlLibrary* sdl_library(std::string& error);

}  // namespace cadenzo::platform
