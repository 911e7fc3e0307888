// One 40-character line of text at 12 points (16 pixels at 96 dpi), glyphs cached.
#include <benchmark/benchmark.h>

#include "platform/gfx/text.h"

namespace cadenzo::platform {
namespace {

// The benchmark's argument, 400 or 700 from the registration below, goes into the third field of
// the font description, so each registered run draws the same line with only that field changed.
void BM_DrawTextLine40(benchmark::State& state) {
  auto font = GlyphFont::create({u"Tahoma", -16, static_cast<int>(state.range(0)), false, false});
  auto bitmap = make_bitmap(480, 40, rgb(255, 255, 255));
  DrawingContext dc(bitmap);
  const std::u16string text = u"The quick brown fox jumps over the dog 40";
  const Rect box{0, 0, 480, 40};
  draw_text(dc, font.get(), text, box, rgb(0, 0, 0));  // fills the glyph cache
  // ClobberMemory after each draw keeps the compiler from treating the writes into the bitmap as
  // dead and dropping them.
  for (auto _ : state) {
    draw_text(dc, font.get(), text, box, rgb(0, 0, 0), {HorizontalAlign::centre, VerticalAlign::centre});
    benchmark::ClobberMemory();
  }
  // Counts items as UTF-16 code units: this text holds 41, so the reported rate is characters
  // drawn per second.
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_DrawTextLine40)->Arg(400)->Arg(700)->Unit(benchmark::kMicrosecond);

void BM_MeasureTextLine40(benchmark::State& state) {
  auto font = GlyphFont::create({u"Tahoma", -16, 400, false, false});
  const std::u16string text = u"The quick brown fox jumps over the dog 40";
  // This untimed call makes the first measurement happen outside the loop, so the loop times only
  // repeated measuring of the same text.
  font->measure(text);
  for (auto _ : state) benchmark::DoNotOptimize(font->measure(text));
}
BENCHMARK(BM_MeasureTextLine40)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace cadenzo::platform
