#pragma once
// Hands a push chain over to a thread of its own: chunks pushed in are queued (a few
// at most; the pusher waits when the queue is full) and emitted downstream, in order,
// on the relay's thread. The stages behind it then work while the pusher makes the
// next chunk, and see exactly the chunks they would have seen without it.
// on_data is for one pushing thread; drain, abandon and the destructor for the owner.
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "audio/core/audio_stage.h"

namespace cadenzo {

class ChunkRelay : public AudioFilter {
 public:
  explicit ChunkRelay(std::size_t depth = 8);
  // Abandons what is queued and ends the thread.
  ~ChunkRelay() override;

  void on_data(const AudioChunk& chunk) override;
  AudioChunk pull(std::uint32_t) override { return {}; }
  // Waits until every chunk pushed so far has been emitted downstream.
  void drain();
  // Drops what is still queued and waits for the chunk being emitted, if any.
  void abandon();

 protected:
  AudioChunk transform(const AudioChunk&) override { return {}; }

 private:
  void run();

  const std::size_t depth_;
  std::mutex mutex_;  // guards queue_, busy_ and stopping_
  std::condition_variable changed_;
  std::deque<AudioChunk> queue_;
  bool busy_ = false;  // a chunk is being emitted
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace cadenzo
