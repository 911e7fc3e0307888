/*
 * A worker thread takes queued chunks and emits them with the lock released. Meanwhile on_data
 * waits for room, and drain and abandon wait on busy_.
 */
#include "audio/stages/chunk_relay.h"

namespace cadenzo {

// thread_ is declared last, so the queue and flags exist before run starts.
ChunkRelay::ChunkRelay(std::size_t depth) : depth_(depth), thread_([this] { run(); }) {}

ChunkRelay::~ChunkRelay() {
  {
    std::lock_guard lock(mutex_);
    queue_.clear();
    // Clearing the queue first lets the thread stop after the chunk it is emitting rather than
    // after the whole queue.
    stopping_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

void ChunkRelay::on_data(const AudioChunk& chunk) {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return queue_.size() < depth_ || stopping_; });
  if (stopping_) return;
  queue_.push_back(chunk);
  changed_.notify_all();
}

void ChunkRelay::drain() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return (queue_.empty() && !busy_) || stopping_; });
}

void ChunkRelay::abandon() {
  std::unique_lock lock(mutex_);
  queue_.clear();
  changed_.notify_all();
  changed_.wait(lock, [this] { return !busy_; });
}

void ChunkRelay::run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return !queue_.empty() || stopping_; });
    if (stopping_) return;
    AudioChunk chunk = std::move(queue_.front());
    queue_.pop_front();
    busy_ = true;
    changed_.notify_all();
    lock.unlock();
    emit(*this, chunk);
    lock.lock();
    busy_ = false;
    changed_.notify_all();
  }
}

}  // namespace cadenzo
