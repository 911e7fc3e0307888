#include "platform/backend/sdl/sound/sdl_wave_out.h"

#include <SDL.h>
#include <dlfcn.h>

#include <cstdio>
#include <cstring>

#include "platform/sound/wave_out_driver.h"

namespace cadenzo::platform {
namespace {

// SDL is loaded when sound is first asked for, so the command-line tools that never
// play do not pay for loading it and the libraries it pulls in.
struct SdlAudioApi {
  decltype(&::SDL_InitSubSystem) init_subsystem = nullptr;
  decltype(&::SDL_QuitSubSystem) quit_subsystem = nullptr;
  decltype(&::SDL_GetNumAudioDevices) device_count = nullptr;
  decltype(&::SDL_OpenAudioDevice) open_device = nullptr;
  decltype(&::SDL_PauseAudioDevice) pause_device = nullptr;
  decltype(&::SDL_CloseAudioDevice) close_device = nullptr;
  decltype(&::SDL_GetError) get_error = nullptr;

  bool load() {
    void* library = dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_GLOBAL);
    if (!library) return false;
    return bind(library, init_subsystem, "SDL_InitSubSystem") && bind(library, quit_subsystem, "SDL_QuitSubSystem") &&
           bind(library, device_count, "SDL_GetNumAudioDevices") &&
           bind(library, open_device, "SDL_OpenAudioDevice") && bind(library, pause_device, "SDL_PauseAudioDevice") &&
           bind(library, close_device, "SDL_CloseAudioDevice") && bind(library, get_error, "SDL_GetError");
  }

 private:
  template <typename Function>
  static bool bind(void* library, Function& function, const char* name) {
    function = reinterpret_cast<Function>(dlsym(library, name));
    return function != nullptr;
  }
};

SdlAudioApi sdl;  // filled once by install_sdl_wave_out, read-only afterwards

class SdlRenderer final : public WaveOutRenderer {
 public:
  SdlRenderer(WaveOutStream& stream, std::uint8_t silence) : stream_(stream), silence_(silence) {}
  ~SdlRenderer() override {
    // Waits for a callback in progress; none follows.
    if (device_) sdl.close_device(device_);
  }

  bool open(const WaveFormat& format) {
    SDL_AudioSpec wanted{};
    wanted.freq = static_cast<int>(format.samples_per_second);
    wanted.format = format.bits_per_sample == 8 ? AUDIO_U8 : AUDIO_S16LSB;
    wanted.channels = static_cast<Uint8>(format.channels);
    wanted.samples = 1024;
    wanted.callback = &SdlRenderer::callback;
    wanted.userdata = this;
    SDL_AudioSpec obtained{};
    // SDL converts to whatever the card wants.
    device_ = sdl.open_device(nullptr, 0, &wanted, &obtained, 0);
    if (!device_) {
      std::fprintf(stderr, "SDL audio: %s\n", sdl.get_error());
      return false;
    }
    sdl.pause_device(device_, 0);
    return true;
  }

 private:
  static void callback(void* self, Uint8* out, int size) {
    auto* renderer = static_cast<SdlRenderer*>(self);
    const std::size_t got = renderer->stream_.render(out, static_cast<std::size_t>(size));
    std::memset(out + got, renderer->silence_, static_cast<std::size_t>(size) - got);
  }

  WaveOutStream& stream_;
  const std::uint8_t silence_;
  SDL_AudioDeviceID device_ = 0;
};

class SdlDriver final : public WaveOutDriver {
 public:
  std::unique_ptr<WaveOutRenderer> open(const WaveFormat& format, WaveOutStream& stream) override {
    auto renderer = std::make_unique<SdlRenderer>(stream, format.bits_per_sample == 8 ? 0x80 : 0);
    if (!renderer->open(format)) return nullptr;
    return renderer;
  }
};

}  // namespace

bool install_sdl_wave_out() {
  if (!sdl.init_subsystem && !sdl.load()) return false;
  if (sdl.init_subsystem(SDL_INIT_AUDIO) != 0) return false;
  if (sdl.device_count(0) == 0) {
    sdl.quit_subsystem(SDL_INIT_AUDIO);
    return false;
  }
  set_wave_out_driver(std::make_shared<SdlDriver>());
  return true;
}

}  // namespace cadenzo::platform
