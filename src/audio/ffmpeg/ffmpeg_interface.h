#pragma once
// What the program and its FFmpeg module (cadenzo-ffmpeg.so, opened on first use by
// ffmpeg_module.h) share: abstract classes and plain values, nothing else. Everything
// that touches FFmpeg's libraries lives in the module, so the program, its tools and
// its tests map none of them until a song or a ring tone needs one. Neither side
// keeps state the other reads; the module needs none of the program's symbols.
// Objects the module makes are deleted by the program through their virtual
// destructors; each is used by one thread at a time.
#include <cstdint>
#include <memory>

namespace cadenzo::ffmpeg {

// Raised whenever a class below changes; a module built for another one is refused.
inline constexpr int interface_version = 2;

// The module's one exported function, of type EntryPoint.
inline constexpr char entry_point_name[] = "cadenzo_ffmpeg_module";

// A line for the program's log (ending in "\n"); any thread may call it.
using LogLine = void (*)(const char* line);

class Module;
// nullptr when the module was built for another interface version.
using EntryPoint = const Module* (*)(int version, LogLine log);

// A file the demuxer reads.
class ByteSource {
 public:
  // Up to `size` bytes; 0 at the end.
  virtual int read(std::uint8_t* bytes, int size) = 0;
  virtual bool seek(std::int64_t position) = 0;
  virtual std::int64_t position() = 0;
  virtual std::int64_t size() = 0;

 protected:
  ~ByteSource() = default;
};

// Where the muxer's file goes: appended bytes, and bytes that go over part of what
// was appended before (where the muxer completes a header it wrote earlier).
class ByteSink {
 public:
  virtual void append(const std::uint8_t* bytes, int size) = 0;
  virtual void overwrite(std::int64_t offset, const std::uint8_t* bytes, int size) = 0;

 protected:
  ~ByteSink() = default;
};

// A file's sound as FFmpeg reads it: the default audio stream (else the first) of a
// container its demuxers know, any codec it decodes, as interleaved 16-bit PCM of one
// or two channels (more are mixed down to two) at the stream's own rate. Sample
// positions are on the song's own time line: sample 0 is the first the container marks
// as sound, after the codec's priming (its start time, skip samples, an edit list, a
// pre-skip, or iTunes' gapless tag).
class MediaDecoder {
 public:
  struct Stream {
    char codec[32] = {};        // FFmpeg's short name of the codec: "aac", "opus", "wmav2"
    char description[96] = {};  // its long name, for people
    int channels = 0;
    int sample_rate = 0;
    std::int64_t samples = 0;  // the song's length
    std::int64_t bitrate = 0;  // bits per second
  };
  // Why open_media gave no decoder.
  enum class Refusal {
    none,
    unknown,   // no demuxer knows the file
    no_sound,  // a container without an audio stream
    damaged,   // a stream that cannot be decoded, or whose claims cannot be true
  };
  // Which demuxers open_media tries.
  enum class Containers { mp4, any };
  // decode()'s `from` when every sample of the next frame is wanted.
  static constexpr std::int64_t any_sample = INT64_MIN;

  virtual ~MediaDecoder() = default;
  virtual const Stream& stream() const = 0;
  // The next decoded frame's sound from sample `from` on (what lies before it is
  // dropped, whole frames included): `*pcm` points at `*frames` frames that stay valid
  // until the next call. False at the end or after an error.
  virtual bool decode(std::int64_t from, const std::int16_t** pcm, int* frames) = 0;
  // Places the decoder so that decode(sample, ...) gives the sound from `sample` on,
  // as it sounds decoded from the start.
  virtual bool seek(std::int64_t sample) = 0;
};

// AAC-LC in an MP4 file with the "M4A " brand and an edit list that names the
// encoder's priming, as FFmpeg's ipod muxer writes it.
class M4rEncoder {
 public:
  struct Format {
    int channels = 1;          // 1 or 2
    int bits_per_sample = 16;  // 8 (unsigned) or 16 (signed), interleaved
    int input_rate = 0;
    int output_rate = 0;  // a rate AAC has; the input is resampled to it
    int bitrate = 0;      // bits per second
  };

  virtual ~M4rEncoder() = default;
  // Encodes what makes whole frames and writes their packets to the sink.
  virtual bool encode(const std::uint8_t* pcm, int frames) = 0;
  // Encodes the rest and completes the file.
  virtual bool finish() = 0;
};

// MP3 frames one at a time, each given whole and in stream order (the bit reservoir
// carries from one to the next), to floating-point PCM (full scale is 1.0).
class Mp3PacketDecoder {
 public:
  virtual ~Mp3PacketDecoder() = default;
  // One frame's bytes, header included. `*planes` points at `*channels` planes of
  // `*samples` floats, valid until the next call. False when the frame gives no sound
  // (its reservoir lies before a jump in the stream, or it is damaged).
  virtual bool decode(const std::uint8_t* frame, int size, const float* const** planes, int* channels,
                      int* samples) = 0;
  // Forgets the frames given before (after a jump in the stream).
  virtual void reset() = 0;
};

class Module {
 public:
  // nullptr when the file holds no sound the decoder takes; `*refusal` says why.
  // `file` must outlive the decoder.
  virtual std::unique_ptr<MediaDecoder> open_media(ByteSource& file, MediaDecoder::Containers containers,
                                                   MediaDecoder::Refusal* refusal) const = 0;
  // nullptr when the encoder or the muxer cannot start; the file header is written
  // to `sink`, which must outlive the encoder.
  virtual std::unique_ptr<M4rEncoder> open_m4r_encoder(const M4rEncoder::Format& format, ByteSink& sink) const = 0;
  virtual std::unique_ptr<Mp3PacketDecoder> open_mp3_packet_decoder() const = 0;

 protected:
  ~Module() = default;
};

}  // namespace cadenzo::ffmpeg
