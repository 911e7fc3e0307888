// The module's one exported function: the table of what it makes.
#include <type_traits>

#include "audio/ffmpeg/ffmpeg_interface.h"
#include "audio/ffmpeg/module/m4r_encoder.h"
#include "audio/ffmpeg/module/media_decoder.h"
#include "audio/ffmpeg/module/module_log.h"
#include "audio/ffmpeg/module/mp3_packet_decoder.h"

namespace cadenzo::ffmpeg {
namespace {

// Holds no state: each method forwards to the matching open function, so one shared instance
// serves every caller.
class FfmpegModule final : public Module {
 public:
  std::unique_ptr<MediaDecoder> open_media(ByteSource& file, MediaDecoder::Containers containers,
                                           MediaDecoder::Refusal* refusal) const override {
    return open_media_decoder(file, containers, refusal);
  }
  std::unique_ptr<M4rEncoder> open_m4r_encoder(const M4rEncoder::Format& format, ByteSink& sink) const override {
    return ffmpeg::open_m4r_encoder(format, sink);
  }
  std::unique_ptr<Mp3PacketDecoder> open_mp3_packet_decoder() const override {
    return ffmpeg::open_mp3_packet_decoder();
  }
};

}  // namespace
}  // namespace cadenzo::ffmpeg

// Returns null when the program expects a different interface version, so a mismatched module is
// never used. Otherwise it returns the one static module, built on the first accepted call.
extern "C" __attribute__((visibility("default"))) const cadenzo::ffmpeg::Module* cadenzo_ffmpeg_module(
    int version, cadenzo::ffmpeg::LogLine log) {
  // Fails the build if this function's signature drifts from the EntryPoint type the program loads
  // it through.
  static_assert(std::is_same_v<decltype(&cadenzo_ffmpeg_module), cadenzo::ffmpeg::EntryPoint>);
  if (version != cadenzo::ffmpeg::interface_version) return nullptr;
  static const cadenzo::ffmpeg::FfmpegModule module;
  // This runs on each accepted call, so the most recent log function given is the one used.
  cadenzo::ffmpeg::route_log(log);
  return &module;
}
