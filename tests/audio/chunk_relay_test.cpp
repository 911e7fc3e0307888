/*
 * Tests ChunkRelay, which takes chunks in on_data and passes them to its sink from a thread of its
 * own. Each chunk carries one numbered byte, so the bytes the sink collects show both loss and
 * order. drain lets queued chunks through and abandon drops them, and each test disconnects the
 * sink before the relay is destroyed.
 */
#include "audio/stages/chunk_relay.h"

#include <gtest/gtest.h>

#include <thread>

#include "audio/encoder/encoder_mp3.h"
#include "audio/support/fixtures.h"
#include "base/event.h"

namespace cadenzo {
namespace {

// The chunk is mono 8-bit, so it is one frame and its only byte is n.
AudioChunk numbered(std::uint8_t n) { return AudioChunk{SharedBuffer::copy_of(&n, 1), 1, 8, 8000, 0}; }

// Records the thread each chunk arrived on.
class ThreadRecorder : public test::Collector {
 public:
  void on_data(const AudioChunk& chunk) override {
    threads.push_back(std::this_thread::get_id());
    test::Collector::on_data(chunk);
  }
  std::vector<std::thread::id> threads;
};

TEST(ChunkRelay, EmitsEveryChunkInOrderOnItsOwnThread) {
  ThreadRecorder sink;
  {
    ChunkRelay relay(2);
    connect(&relay, &sink);
    for (std::uint8_t i = 0; i < 50; ++i) relay.on_data(numbered(i));
    relay.drain();
    connect(&relay, nullptr);
  }
  ASSERT_EQ(sink.bytes.size(), 50u);
  for (std::uint8_t i = 0; i < 50; ++i) EXPECT_EQ(sink.bytes[i], i);
  for (auto id : sink.threads) EXPECT_NE(id, std::this_thread::get_id());
}

// Holds its first chunk until opened.
class GateSink : public test::Collector {
 public:
  void on_data(const AudioChunk& chunk) override {
    entered.set();
    gate.wait();
    test::Collector::on_data(chunk);
  }
  Event entered{Event::Reset::manual};
  Event gate{Event::Reset::manual};
};

TEST(ChunkRelay, AbandonDropsWhatIsQueued) {
  GateSink sink;
  ChunkRelay relay(100);
  connect(&relay, &sink);
  for (std::uint8_t i = 0; i < 20; ++i) relay.on_data(numbered(i));
  // This waits until chunk 0 is held inside the sink, so the other 19 are still queued when
  // abandon is called.
  sink.entered.wait();
  std::thread opener([&] {
    // The delay lets abandon begin waiting on the held chunk before the gate opens.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    sink.gate.set();
  });
  relay.abandon();  // returns once the chunk in hand is through
  opener.join();
  EXPECT_EQ(sink.bytes, (std::vector<std::uint8_t>{0}));
  connect(&relay, nullptr);
}

TEST(ChunkRelay, AnEncoderBehindItWritesTheSameBytes) {
  const auto pcm = test::synthesize(test::Tone{1, 16, 44100, 2.0, 0.5, 440});
  auto encode = [&](bool relayed) {
    EncoderMP3 encoder(64000);
    test::Collector out;
    connect(&encoder, &out);
    ChunkRelay relay;
    AudioSink* head = &encoder;
    if (relayed) {
      connect(&relay, &encoder);
      head = &relay;
    }
    for (std::size_t at = 0; at < pcm.size(); at += 4000) {
      const auto n = static_cast<std::uint32_t>(std::min<std::size_t>(4000, pcm.size() - at));
      head->on_data(AudioChunk{SharedBuffer::copy_of(pcm.data() + at, n), 1, 16, 44100, 0});
    }
    // Queued chunks must reach the encoder before flush; in the unrelayed run the relay has no
    // sink and was given no chunks.
    relay.drain();
    encoder.flush();
    connect(&relay, nullptr);
    return out.bytes;
  };
  EXPECT_EQ(encode(true), encode(false));
}

}  // namespace
}  // namespace cadenzo
