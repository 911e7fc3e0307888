#include "audio/readers/media_file.h"

#include <type_traits>

#include "audio/core/media_types.h"
#include "audio/readers/decoder_adpcm.h"
#include "audio/readers/decoder_gsm.h"
#include "audio/readers/decoder_mp3.h"
#include "audio/readers/file_reader_adpcm.h"
#include "audio/readers/file_reader_ffmpeg.h"
#include "audio/readers/file_reader_flac.h"
#include "audio/readers/file_reader_gsm.h"
#include "audio/readers/file_reader_m4a.h"
#include "audio/readers/file_reader_mp3.h"
#include "audio/readers/file_reader_mpc.h"
#include "audio/readers/file_reader_opus.h"
#include "audio/readers/file_reader_pcm.h"
#include "audio/readers/file_reader_vorbis.h"
#include "audio/readers/id3v1_tag.h"
#include "base/file_stream.h"

namespace cadenzo {

MediaFile::MediaFile(WString type_name, std::unique_ptr<MediaReader> reader, std::unique_ptr<DecoderFilter> decoder,
                     WString display_name, WString path)
    : type_name_(std::move(type_name)),
      reader_(std::move(reader)),
      decoder_(std::move(decoder)),
      display_name_(std::move(display_name)),
      path_(std::move(path)) {
  if (decoder_) connect(reader_.get(), decoder_.get());
}

MediaFile::~MediaFile() {
  decoder_.reset();
  reader_.reset();
}

AudioSource& MediaFile::output() {
  if (decoder_) return *decoder_;
  return *reader_;
}

void MediaFile::restart() {
  if (decoder_) decoder_->reset();
  reader_->drop_pending();
}

std::int64_t MediaFile::seek_sample(std::int64_t sample) {
  // What was decoded before goes first: a reader may have its first sound ready once
  // its seek is done.
  restart();
  return reader_->seek_sample(sample);
}

WString file_display_name(WStringView path) {
  const std::size_t slash = path.find_last_of(u"\\/");
  return WString(slash == WStringView::npos ? path : path.substr(slash + 1));
}

namespace {

// `damaged` is set when the reader knows the file by its mark but refuses it.
template <typename Reader, typename Decoder = void>
std::unique_ptr<MediaFile> try_reader(const WString& type, WStringView path, bool& damaged) {
  auto reader = std::make_unique<Reader>(path);
  std::unique_ptr<DecoderFilter> decoder;
  if constexpr (!std::is_void_v<Decoder>) decoder = std::make_unique<Decoder>();
  auto file =
      std::make_unique<MediaFile>(type, std::move(reader), std::move(decoder), file_display_name(path), WString(path));
  if (!file->reader().is_ok()) {
    damaged = file->reader().is_damaged();
    return nullptr;
  }
  return file;
}

// The kinds that know their files by a mark of their own, in the order they are tried.
struct Kind {
  const WString& type;
  std::unique_ptr<MediaFile> (*open)(const WString& type, WStringView path, bool& damaged);
};
const Kind marked_kinds[] = {
    {media_type::pcm, &try_reader<FileReaderPCM>},
    {media_type::adpcm, &try_reader<FileReaderADPCM, DecoderADPCM>},
    {media_type::gsm, &try_reader<FileReaderGSM, DecoderGSM>},
    {media_type::vorbis, &try_reader<FileReaderVorbis>},
    {media_type::mpc, &try_reader<FileReaderMPC>},
    {media_type::flac, &try_reader<FileReaderFLAC>},
    {media_type::opus, &try_reader<FileReaderOpus>},
};

// `mp4` tells whether the file is an MP4 at all, opened or not.
std::unique_ptr<MediaFile> open_m4a(WStringView path, bool& mp4, bool& damaged) {
  auto reader = std::make_unique<FileReaderM4A>(path);
  mp4 = reader->is_mp4();
  damaged = reader->is_damaged();
  if (!reader->is_ok()) return nullptr;
  const WString type = reader->codec_name();
  return std::make_unique<MediaFile>(type, std::move(reader), nullptr, file_display_name(path), WString(path));
}

// Every other kind FFmpeg reads; `no_sound` tells whether it is a container without
// an audio stream.
std::unique_ptr<MediaFile> open_by_ffmpeg(WStringView path, bool& damaged, bool& no_sound) {
  auto reader = std::make_unique<FileReaderFFmpeg>(path);
  damaged = reader->is_damaged();
  no_sound = reader->holds_no_sound();
  if (!reader->is_ok()) return nullptr;
  const WString type = reader->codec_name();
  return std::make_unique<MediaFile>(type, std::move(reader), nullptr, file_display_name(path), WString(path));
}

// An ID3v2 tag or an MPEG audio frame's sync at the very start: the MP3 reader's.
bool starts_as_mpeg_audio(WStringView path) {
  FileStream file;
  std::uint8_t head[3] = {};
  if (!file.open(path, FileStream::read_mode) || file.read(head, 3) != 3) return false;
  return (head[0] == 'I' && head[1] == 'D' && head[2] == '3') || (head[0] == 0xff && (head[1] & 0xe0) == 0xe0);
}

std::unique_ptr<MediaFile> open_mp3(WStringView path, bool& damaged) {
  auto reader = std::make_unique<FileReaderMP3>(path);
  damaged = reader->is_damaged();
  if (!reader->is_ok()) return nullptr;
  WString name = file_display_name(path);
  if (auto tag = read_id3v1_tag(path); tag && !tag->title.empty()) name = tag->title;
  return std::make_unique<MediaFile>(media_type::mp3, std::move(reader), std::make_unique<DecoderMP3>(), name,
                                     WString(path));
}

}  // namespace

std::unique_ptr<MediaFile> open_media_file(WStringView path, OpenFailure* failure) {
  bool damaged = false;
  const auto refused = [&]() -> std::unique_ptr<MediaFile> {
    if (failure) *failure = damaged ? OpenFailure::damaged : OpenFailure::not_audio;
    return nullptr;
  };
  if (failure) *failure = OpenFailure::none;
  // A file that bears a kind's mark but is damaged is no other kind either.
  for (const Kind& kind : marked_kinds) {
    if (auto file = kind.open(kind.type, path, damaged)) return file;
    if (damaged) return refused();
  }
  bool mp4 = false;
  if (auto file = open_m4a(path, mp4, damaged)) return file;
  if (damaged) return refused();
  // A frame header is the weakest mark of all: a file that starts as MPEG audio goes to
  // the MP3 reader first, any other to FFmpeg first, whose demuxers know the
  // containers by their own marks. A missing module leaves the MP3 reader alone.
  bool no_sound = false;
  const bool mpeg = !mp4 && starts_as_mpeg_audio(path);
  if (mpeg) {
    if (auto file = open_mp3(path, damaged)) return file;
    if (damaged) return refused();
  }
  if (auto file = open_by_ffmpeg(path, damaged, no_sound)) return file;
  if (no_sound) {
    if (failure) *failure = OpenFailure::no_sound;
    return nullptr;
  }
  if (damaged || mp4 || mpeg) return refused();
  if (auto file = open_mp3(path, damaged)) return file;
  return refused();
}

std::unique_ptr<MediaFile> open_media_file_again(const MediaFile& open) {
  const WString& type = open.type_name();
  bool damaged = false;
  for (const Kind& kind : marked_kinds) {
    if (kind.type == type) return kind.open(type, open.path(), damaged);
  }
  if (type == media_type::mp3) return open_mp3(open.path(), damaged);
  if (dynamic_cast<const FileReaderFFmpeg*>(&open.reader())) {
    bool no_sound = false;
    return open_by_ffmpeg(open.path(), damaged, no_sound);
  }
  if (type == media_type::aac || type == media_type::alac) {
    bool mp4 = false;
    return open_m4a(open.path(), mp4, damaged);
  }
  return open_media_file(open.path());
}

}  // namespace cadenzo
