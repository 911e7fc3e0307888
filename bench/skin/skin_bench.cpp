// Loading a skin of 20 forms in 4 variants with 30 controls each, its bitmaps and
// fonts; and typed getters on a cached form and control.
//   cmake -S . -B build-bench -G Ninja -DCADENZO_BENCH=ON -DCMAKE_BUILD_TYPE=Release
//   ninja -C build-bench skin_bench && build-bench/bench/skin/skin_bench
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "base/host_path.h"
#include "platform/system/device_profile.h"
#include "platform/system/utf.h"
#include "skin/properties.h"
#include "support/bmp_writer.h"
#include "tools/skinc/skin_writer.h"

namespace {

using namespace cadenzo;

constexpr int forms = 20, variants = 4, controls = 30, pictures = 12, fonts = 4;

std::filesystem::path make_skin() {
  const auto folder = std::filesystem::temp_directory_path() / ("cadenzo-skin-bench-" + std::to_string(getpid()));
  std::filesystem::create_directories(folder / "art");
  skinc::SkinModel model;
  model.version = u"Cadenzo_1.1";
  model.design_sizes[0] = {240, 320};
  model.design_sizes[1] = {480, 640};
  for (int p = 0; p < pictures; ++p) {
    const std::string name = "art/p" + std::to_string(p);
    testing_support::write_bmp24(folder / (name + ".bmp"), 64, 64, [p](int x, int y) { return std::uint32_t(x * y + p); });
    testing_support::write_bmp1(folder / (name + "_1.bmp"), 64, 64, [](int x, int) { return x % 7 ? 1 : 0; });
    model.pictures.push_back(platform::utf8_to_utf16(name));
  }
  for (int f = 0; f < fonts; ++f) model.fonts.push_back(platform::utf8_to_utf16(std::to_string(9 + f) + " " + std::to_string(f % 2) + " 0 0 Tahoma"));
  const platform::Size sizes[variants] = {{240, 268}, {240, 320}, {480, 536}, {480, 640}};
  for (int f = 0; f < forms; ++f) {
    for (int v = 0; v < variants; ++v) {
      skinc::SkinFormModel form;
      form.name = platform::utf8_to_utf16("frmForm" + std::to_string(f) + (v ? "_v" + std::to_string(v) : ""));
      form.properties.points[u"Size"] = {sizes[v].width, sizes[v].height};
      form.properties.strings[u"Devices"] = u"P";
      for (int c = 0; c < controls; ++c) {
        skinc::SkinNodeModel control;
        control.name = platform::utf8_to_utf16("ctlControl" + std::to_string(c));
        auto& props = control.properties;
        props.points[u"Position"] = {c, 2 * c};
        props.points[u"Size"] = {60, 20};
        props.integers[u"TabOrder"] = c;
        props.integers[u"ZOrder"] = 0;
        props.strings[u"Text"] = platform::utf8_to_utf16("text_" + std::to_string(c));
        props.strings[u"AnchorX"] = u"MIN_SIDE";
        props.colors[u"Normal"] = {0, 0, 0, 255};
        props.pictures[u"Normal"] = PictureRecord{{0, 0}, {4, 4}, {60, 60}, {64, 64}, std::uint32_t(c % pictures), true};
        props.fonts[u"Normal"] = std::uint32_t(c % fonts);
        form.controls[control.name] = control;
      }
      model.forms.emplace(form.name, form);
    }
  }
  const auto bytes = skinc::write_skin(model).bytes;
  std::ofstream(folder / "bench.skin", std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  return folder;
}

const std::filesystem::path& skin_folder() {
  static const std::filesystem::path folder = make_skin();
  return folder;
}

WString skin_path() { return from_host_path((skin_folder() / "bench.skin").string()); }

void LoadSkin(benchmark::State& state) {
  platform::set_device_profile(platform::default_profile(platform::DeviceKind::pocket_pc_soft_keys));
  const WString path = skin_path();
  for (auto _ : state) {
    Properties skin(path, {480, 640}, {0, 0});
    benchmark::DoNotOptimize(skin.impl().valid());
    if (!skin.impl().valid()) state.SkipWithError("the benchmark skin did not load");
  }
}
BENCHMARK(LoadSkin)->Unit(benchmark::kMillisecond);

void TypedGetterOnCachedControl(benchmark::State& state) {
  Properties skin(skin_path(), {480, 640}, {0, 0});
  skin.get_int(u"frmForm7", u"ctlControl13", u"TabOrder", 0);
  for (auto _ : state) benchmark::DoNotOptimize(skin.get_int(u"frmForm7", u"ctlControl13", u"TabOrder", 0));
}
BENCHMARK(TypedGetterOnCachedControl);

void PointGetterOnCachedControl(benchmark::State& state) {
  Properties skin(skin_path(), {480, 640}, {0, 0});
  for (auto _ : state) benchmark::DoNotOptimize(skin.get_point(u"frmForm7", u"ctlControl13", u"Position", {}));
}
BENCHMARK(PointGetterOnCachedControl);

void FormSearch(benchmark::State& state) {
  Properties skin(skin_path(), {480, 640}, {0, 0});
  int i = 0;
  for (auto _ : state) {
    // Alternating forms: every call searches the whole tree.
    benchmark::DoNotOptimize(skin.find_form(i++ % 2 ? u"frmForm3" : u"frmForm12"));
  }
}
BENCHMARK(FormSearch);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  std::filesystem::remove_all(skin_folder());
  return 0;
}
