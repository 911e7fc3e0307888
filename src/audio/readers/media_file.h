#pragma once
// An opened audio file: its reader, the decoder behind it where the format needs one,
// its media type name and the name to show. open_media_file tries every reader in a
// fixed order, whatever the file's extension.
#include <memory>

#include "audio/core/decoder_filter.h"
#include "audio/core/media_reader.h"
#include "base/wide_string.h"

namespace cadenzo {

class MediaFile {
 public:
  // Connects the reader to the decoder, if there is one.
  MediaFile(WString type_name, std::unique_ptr<MediaReader> reader, std::unique_ptr<DecoderFilter> decoder,
            WString display_name, WString path);
  // Deletes the decoder, then the reader.
  ~MediaFile();
  MediaFile(const MediaFile&) = delete;
  MediaFile& operator=(const MediaFile&) = delete;

  // The stage whose chunks are PCM: the decoder, else the reader.
  AudioSource& output();
  MediaReader& reader() { return *reader_; }
  const MediaReader& reader() const { return *reader_; }
  const WString& type_name() const { return type_name_; }
  const WString& display_name() const { return display_name_; }
  // The path it was opened from: another MediaFile on it reads the same song.
  const WString& path() const { return path_; }

  // After a seek: drops what was decoded before it, so the next data is from the new
  // position.
  void restart();
  // Seeks the reader to the sample (MediaReader::seek_sample) and restarts; returns the
  // time-line index of the first sample frame that output() will deliver.
  std::int64_t seek_sample(std::int64_t sample);

 private:
  WString type_name_;
  std::unique_ptr<MediaReader> reader_;
  std::unique_ptr<DecoderFilter> decoder_;
  WString display_name_;
  WString path_;
};

// The file name after the last "\" or "/".
WString file_display_name(WStringView path);

// Why open_media_file gave no song.
enum class OpenFailure {
  none,
  not_audio,  // no reader knows the file
  damaged,    // a reader knows it by its mark, but its header or contents cannot be right
  no_sound,   // a container FFmpeg knows, without an audio stream (a video without sound)
};

// Null when no reader accepts the file; `failure` (where given) says why.
std::unique_ptr<MediaFile> open_media_file(WStringView path, OpenFailure* failure = nullptr);
// Another MediaFile on the song `open` reads, by the kind of reader that took it: the
// kinds tried before it need not refuse the file again. Null when it cannot be opened.
std::unique_ptr<MediaFile> open_media_file_again(const MediaFile& open);

}  // namespace cadenzo
