/*
 * Implements the links between stages. connect keeps a source and its sink pointing at each other,
 * emit pushes a chunk into the downstream sink under that sink's lock, and fetch pulls from the
 * upstream source. AudioFilter routes both directions through transform under its own lock.
 */
#include "audio/core/audio_stage.h"

namespace cadenzo {

std::uint32_t AudioChunk::frame_bytes() const {
  if (channels <= 0 || bits_per_sample <= 0) return 0;
  // Bytes per sample round up: 2 channels of 16 bits give 2 x 3 = ... 2 x ((16 + 7) / 8) = 4.
  return static_cast<std::uint32_t>(channels) * ((static_cast<std::uint32_t>(bits_per_sample) + 7) / 8);
}

std::uint32_t AudioChunk::frames() const {
  const std::uint32_t size = frame_bytes();
  // A zero frame size means the format has no samples, so this returns 0 instead of dividing by
  // zero.
  return size ? data.length() / size : 0;
}

AudioSink::~AudioSink() {
  // Let a call in progress on another thread end before the lock goes away.
  lock_.enter();
  lock_.leave();
}

void AudioSink::on_data(const AudioChunk&) {}

void connect(AudioSource* source, AudioSink* sink) {
  if (!source) return;
  if (AudioSink* old = source->downstream_) {
    // The old sink's link is cleared under its lock, so a pull it is running finishes before the
    // link goes.
    LockGuard guard(old->lock_);
    old->upstream_ = nullptr;
    source->downstream_ = nullptr;
  }
  if (sink) {
    LockGuard guard(sink->lock_);
    sink->upstream_ = source;
    source->downstream_ = sink;
  }
}

void emit(AudioSource& source, const AudioChunk& chunk) {
  AudioSink* sink = source.downstream();
  if (!sink) return;
  LockGuard guard(sink->sink_lock());
  sink->on_data(chunk);
}

AudioChunk fetch(AudioSink& sink, std::uint32_t max_frames) {
  AudioSource* source = sink.upstream();
  if (!source) return {};
  return source->pull(max_frames);
}

void AudioFilter::on_data(const AudioChunk& chunk) {
  LockGuard guard(sink_lock());
  emit(*this, transform(chunk));
}

AudioChunk AudioFilter::pull(std::uint32_t max_frames) {
  LockGuard guard(sink_lock());
  return transform(fetch(*this, max_frames));
}

}  // namespace cadenzo
