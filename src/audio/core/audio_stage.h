#pragma once
// The roles of the stages of an audio chain and the three ways data moves between
// them. A chain is driven either by pushing from its head (emit) or by pulling from
// its tail (fetch), never both at once: a push takes locks head to tail, a pull tail
// to head.
#include <cstdint>

#include "audio/core/audio_chunk.h"
#include "base/lock.h"

namespace cadenzo {

class AudioSource;

// A stage that accepts data.
class AudioSink {
 public:
  AudioSink() = default;
  // Takes the lock once, so a call running on another thread finishes first. A sink
  // is not disconnected by its destruction: its upstream must not emit again.
  virtual ~AudioSink();
  AudioSink(const AudioSink&) = delete;
  AudioSink& operator=(const AudioSink&) = delete;

  // Receives one chunk, with the sink's lock held by emit. The default drops it.
  virtual void on_data(const AudioChunk& chunk);

  AudioSource* upstream() const { return upstream_; }
  Lock& sink_lock() { return lock_; }

 private:
  friend void connect(AudioSource* source, AudioSink* sink);
  AudioSource* upstream_ = nullptr;
  Lock lock_;  // guards this stage's state for the length of one on_data or pull
};

// A stage that delivers data.
class AudioSource {
 public:
  virtual ~AudioSource() = default;
  // At most `max_frames` sample frames (the unit is the stage's own for compressed
  // output); may return fewer, and an empty chunk at the end.
  virtual AudioChunk pull(std::uint32_t max_frames) = 0;

  AudioSink* downstream() const { return downstream_; }

 private:
  friend void connect(AudioSource* source, AudioSink* sink);
  AudioSink* downstream_ = nullptr;
};

// Links `source` to `sink` (or to nothing), first detaching the sink it fed before.
// The previous upstream of `sink` is not told: connect each sink once.
void connect(AudioSource* source, AudioSink* sink);
// Hands `chunk` to the source's downstream under that sink's lock; dropped without one.
void emit(AudioSource& source, const AudioChunk& chunk);
// Pulls from the sink's upstream; an empty chunk without one.
AudioChunk fetch(AudioSink& sink, std::uint32_t max_frames);

// A stage in the middle of a chain: one chunk in, one chunk out, either way.
class AudioFilter : public AudioSink, public AudioSource {
 public:
  void on_data(const AudioChunk& chunk) override;
  AudioChunk pull(std::uint32_t max_frames) override;

 protected:
  // Called with the filter's lock held.
  virtual AudioChunk transform(const AudioChunk& input) = 0;
};

}  // namespace cadenzo
