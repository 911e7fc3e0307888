/*
 * Plays wave-out streams through SDL audio, with SDL's functions reached through sdl_library.
 * install_sdl_wave_out loads SDL, starts its audio subsystem, checks that there is an output
 * device, and registers SdlDriver. Each driver open creates an SdlRenderer, which opens and
 * unpauses a device whose callback pulls bytes from the stream and pads the rest with silence. The
 * device is closed in the renderer's destructor.
 */
#include "platform/backend/sdl/sound/sdl_wave_out.h"

#include <cstdio>
#include <cstring>

#include "platform/backend/sdl/library/sdl_library.h"
#include "platform/sound/wave_out_driver.h"

namespace cadenzo::platform {
namespace {

const SdlLibrary* sdl = nullptr;  // set once by install_sdl_wave_out, read-only afterwards

class SdlRenderer final : public WaveOutRenderer {
 public:
  SdlRenderer(WaveOutStream& stream, std::uint8_t silence) : stream_(stream), silence_(silence) {}
  ~SdlRenderer() override {
    // Waits for a callback in progress; none follows.
    if (device_) sdl->CloseAudioDevice(device_);
  }

  bool open(const WaveFormat& format) {
    SDL_AudioSpec wanted{};
    wanted.freq = static_cast<int>(format.samples_per_second);
    // Every depth except 8 bits is requested as signed 16-bit little-endian samples.
    wanted.format = format.bits_per_sample == 8 ? AUDIO_U8 : AUDIO_S16LSB;
    wanted.channels = static_cast<Uint8>(format.channels);
    // Each callback fills a buffer of 1024 sample frames.
    wanted.samples = 1024;
    wanted.callback = &SdlRenderer::callback;
    wanted.userdata = this;
    SDL_AudioSpec obtained{};
    // SDL converts to whatever the card wants.
    device_ = sdl->OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (!device_) {
      std::fprintf(stderr, "SDL audio: %s\n", sdl->GetError());
      return false;
    }
    // SDL opens devices paused, so playback starts only here, once device_ is set.
    sdl->PauseAudioDevice(device_, 0);
    return true;
  }

 private:
  // Runs on SDL's audio thread. render reports how many bytes it wrote, and the rest is filled
  // with the silence byte: with 4096 asked and 1000 rendered, 3096 bytes are silence.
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
    // Unsigned 8-bit audio is silent at 0x80, and signed 16-bit audio is silent at 0.
    auto renderer = std::make_unique<SdlRenderer>(stream, format.bits_per_sample == 8 ? 0x80 : 0);
    if (!renderer->open(format)) return nullptr;
    return renderer;
  }
};

}  // namespace

bool install_sdl_wave_out() {
  std::string error;
  // The library is looked up only while sdl is still null, so a failed lookup leaves it null and a
  // later call tries again.
  if (!sdl && !(sdl = sdl_library(error))) return false;
  if (sdl->InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  // With no output devices the subsystem is shut down again before reporting failure.
  if (sdl->GetNumAudioDevices(0) == 0) {
    sdl->QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  set_wave_out_driver(std::make_shared<SdlDriver>());
  return true;
}

}  // namespace cadenzo::platform
