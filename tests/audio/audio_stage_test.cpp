/*
 * Tests the audio pipeline's basic pieces: how a chunk counts frames, how connect and emit work
 * between a source and its sink, and the pull and push paths of a DecoderFilter. Stages are wired
 * with connect(source, sink). A sink draws data through fetch or pull, while emit pushes a chunk
 * to whichever sink is connected at that moment. ListSource records each maximum it is asked for,
 * and TenfoldDecoder turns each unit into a known number of frames, so the tests can count how
 * output is split.
 */
#include "audio/core/audio_stage.h"

#include <gtest/gtest.h>

#include <vector>

#include "audio/core/decoder_filter.h"
#include "audio/support/fixtures.h"

namespace cadenzo {
namespace {

// Hands out a fixed list of chunks, then empty ones.
class ListSource : public AudioSource {
 public:
  explicit ListSource(std::vector<AudioChunk> chunks) : chunks_(std::move(chunks)) {}
  // The maximum is logged before the list is checked, so requests made after the list runs out are
  // recorded too.
  AudioChunk pull(std::uint32_t max) override {
    asked.push_back(max);
    if (next_ >= chunks_.size()) return {};
    return chunks_[next_++];
  }
  std::vector<std::uint32_t> asked;

 private:
  std::vector<AudioChunk> chunks_;
  std::size_t next_ = 0;
};

AudioChunk pcm(std::uint32_t frames, int channels = 2) {
  SharedBuffer bytes = SharedBuffer::allocate(frames * channels * 2);
  bytes.fill(1);
  return AudioChunk{bytes, channels, 16, 8000, 0};
}

// "Decodes" a unit into ten times its byte count of stereo PCM.
class TenfoldDecoder : public DecoderFilter {
 protected:
  AudioChunk transform(const AudioChunk& input) override {
    if (input.empty()) return {};
    // Frames are the byte count times 10/4 in integer arithmetic: 40 bytes give 100 frames, 8 give
    // 20 and 4 give 10.
    return pcm(input.data.length() * 10 / 4);
  }
  std::uint32_t units_for(std::uint32_t) const override { return 1; }
};

TEST(AudioChunk, FramesCountWholeSamplesOfAllChannels) {
  EXPECT_EQ(pcm(100).frames(), 100u);
  AudioChunk eight{SharedBuffer::allocate(7), 2, 8, 8000, 0};
  // Seven bytes of 8-bit stereo hold three whole two-byte frames, and the odd byte is not counted.
  EXPECT_EQ(eight.frames(), 3u);
  EXPECT_EQ(AudioChunk{}.frames(), 0u);
  AudioChunk no_format{SharedBuffer::allocate(7)};
  EXPECT_EQ(no_format.frames(), 0u);
}

TEST(AudioStage, ConnectingASourceAgainDetachesItsOldSink) {
  ListSource source({pcm(10)});
  test::Collector first, second;
  connect(&source, &first);
  connect(&source, &second);
  EXPECT_EQ(first.upstream(), nullptr);
  EXPECT_EQ(second.upstream(), &source);
  EXPECT_TRUE(fetch(first, 100).empty());
  EXPECT_EQ(fetch(second, 100).frames(), 10u);
  emit(source, pcm(3));
  EXPECT_TRUE(first.bytes.empty());
  // Three stereo 16-bit frames take 3 × 2 × 2 = 12 bytes.
  EXPECT_EQ(second.bytes.size(), 12u);
}

TEST(AudioStage, EmitWithoutASinkDropsTheChunk) {
  ListSource source({});
  emit(source, pcm(5));  // nothing to check but that nothing happens
  test::Collector sink;
  connect(&source, &sink);
  connect(&source, nullptr);
  emit(source, pcm(5));
  EXPECT_TRUE(sink.chunks.empty());
}

TEST(DecoderFilter, PullHandsOutOneDecodedUnitInPiecesOfAtMostTheMaximum) {
  ListSource source({AudioChunk{SharedBuffer::allocate(40)}, AudioChunk{SharedBuffer::allocate(8)}});
  TenfoldDecoder decoder;  // 40 bytes -> 100 frames, 8 bytes -> 20 frames
  connect(&source, &decoder);
  std::vector<std::uint32_t> sizes;
  for (AudioChunk chunk = decoder.pull(30); !chunk.empty(); chunk = decoder.pull(30)) sizes.push_back(chunk.frames());
  // The first unit's 100 frames leave as 30, 30, 30 and a remaining 10 before the second unit's
  // 20, so no piece spans two units.
  EXPECT_EQ(sizes, (std::vector<std::uint32_t>{30, 30, 30, 10, 20}));
  // One compressed unit per fetch, whatever the maximum.
  for (std::uint32_t asked : source.asked) EXPECT_EQ(asked, 1u);
}

TEST(DecoderFilter, ResetDropsWhatIsPending) {
  ListSource source({AudioChunk{SharedBuffer::allocate(40)}, AudioChunk{SharedBuffer::allocate(8)}});
  TenfoldDecoder decoder;
  connect(&source, &decoder);
  EXPECT_EQ(decoder.pull(30).frames(), 30u);
  decoder.reset();
  // The 70 frames left from the first unit are dropped, and even with room for 1000 only the next
  // unit's 20 come back.
  EXPECT_EQ(decoder.pull(1000).frames(), 20u);
}

TEST(DecoderFilter, PushPassesEachDecodedChunkOn) {
  ListSource source({});
  TenfoldDecoder decoder;
  test::Collector sink;
  connect(&source, &decoder);
  connect(&decoder, &sink);
  emit(source, AudioChunk{SharedBuffer::allocate(4)});
  ASSERT_EQ(sink.chunks.size(), 1u);
  // Four input bytes become ten frames.
  EXPECT_EQ(sink.chunks[0].frames(), 10u);
}

}  // namespace
}  // namespace cadenzo
