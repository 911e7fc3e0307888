/*
 * Plays an opened file as a pull chain into the wave-out player: the source's output feeds an
 * optional fragment shaper, which feeds the fader, which feeds the player. The fader and player
 * stay connected for the preview's life. Each start stops the player, closes the old source, wires
 * the new source into the chain and seeks it. `audible_position` counts frames through the fader
 * since the last seek, less what the player still holds, and maps them back to source position.
 */
#include "workflow/main_form/preview.h"

#include <algorithm>

#include "base/log.h"
#include "workflow/main_form/source_clock.h"

namespace cadenzo {

Preview::Preview() { connect(&fader_, &player_); }

Preview::~Preview() { stop(); }

bool Preview::start(WStringView path, std::int64_t position, const std::optional<FragmentShape>& shape) {
  // Opened before the old source is touched; on failure stop() closes the old one too, so a failed
  // start leaves nothing open.
  auto source = open_media_file(path);
  if (!source) {
    get_log() << "ERROR: Preview::start no reader takes path=" << path << "\n";
    stop();
    return false;
  }
  // The player stops before the old source goes, so its thread is not pulling from it.
  player_.stop();
  close_source();
  source_ = std::move(source);
  if (shape) {
    shaper_ = std::make_unique<FragmentFader>(shape->frames, shape->fade_in, shape->fade_out, shape->level);
    connect(shaper_.get(), &fader_);
    connect(&source_->output(), shaper_.get());
  } else {
    connect(&source_->output(), &fader_);
  }
  seek_source(position);
  if (player_.play()) return true;
  get_log() << "ERROR: Preview::start the player did not start\n";
  stop();
  return false;
}

void Preview::stop() {
  player_.stop();
  close_source();
}

void Preview::close_source() {
  if (!source_) return;
  // Under the fader's lock: once this returns no pull is running into the source.
  if (shaper_) connect(shaper_.get(), nullptr);
  connect(&source_->output(), nullptr);
  source_.reset();
  shaper_.reset();
}

void Preview::seek(std::int64_t position) {
  if (source_) seek_source(position);
}

void Preview::seek_source(std::int64_t position) {
  // Any position below 1 starts from 0.
  const std::int64_t at = position < 1 ? 0 : position;
  source_->reader().seek(at);
  source_->restart();
  sent_to_ = at;
  // The fader's count at the seek, so heard frames count from here.
  fader_frames_at_ = fader_.frames();
}

void Preview::let_play_out() {
  if (source_) connect(&source_->output(), nullptr);
}

bool Preview::is_finished() { return player_.is_finished(); }

std::int64_t Preview::audible_position() {
  if (!source_) return 0;
  MediaReader& reader = source_->reader();
  const int rate = reader.sample_rate();
  if (rate <= 0) return reader.position();
  // E.g. the fader has passed 50000 frames, 10000 of them before the seek, and the player holds
  // 8000: 32000 heard, about 0.73 s at 44100 Hz past sent_to_.
  const std::int64_t heard = fader_.frames() - fader_frames_at_ - static_cast<std::int64_t>(player_.unplayed_frames());
  return SourceClock(reader).shifted(sent_to_, static_cast<double>(std::max<std::int64_t>(heard, 0)) / rate);
}

void Preview::set_fade(double start, double end, bool fade_in) {
  // The fader's count restarts here, as with restart_fade_clock; shifting the mark by the count so
  // far keeps count minus mark unchanged: mark 1000 and count 5000 become -4000 and 0, still 4000
  // apart.
  fader_frames_at_ -= fader_.frames();
  fader_.set_fade(start, end, fade_in);
}

void Preview::restart_fade_clock() {
  fader_frames_at_ -= fader_.frames();
  fader_.reset_frames();
}

}  // namespace cadenzo
