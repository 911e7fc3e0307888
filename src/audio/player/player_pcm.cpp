/*
 * Hands each player call to its playback thread, which starts with the player and is shut down
 * before the player goes away.
 */
#include "audio/player/player_pcm.h"

#include "base/fatal.h"

namespace cadenzo {

PlayerPCM::PlayerPCM() : thread_(std::make_unique<PlaybackThread>(*this)) { thread_->start(); }

PlayerPCM::~PlayerPCM() { thread_->shut_down(); }

void PlayerPCM::on_data(const AudioChunk&) {
  // Data only moves here by being pulled by the thread, so a push is reported as fatal.
  report_fatal(u"PlayerPCM::on_data", u"on_data unexpected - player is active object");
}

bool PlayerPCM::play() { return thread_->request_play(); }

bool PlayerPCM::stop() { return thread_->request_stop_playing(); }

bool PlayerPCM::is_finished() {
  // The lock orders this read with the thread's handlers, which hold the same lock.
  LockGuard guard(sink_lock());
  return thread_->finished();
}

std::uint32_t PlayerPCM::unplayed_frames() { return thread_->unplayed_frames(); }

}  // namespace cadenzo
