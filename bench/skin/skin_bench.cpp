// Loading a skin of 20 forms in 4 variants with 30 controls each, its bitmaps and
// fonts; and typed getters on a cached form and control.
//   cmake -S . -B build-bench -G Ninja -DCADENZO_BENCH=ON -DCMAKE_BUILD_TYPE=Release
//   ninja -C build-bench skin_bench && build-bench/bench/skin/skin_bench
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "base/host_path.h"
#include "platform/system/device_profile.h"
#include "platform/system/utf.h"
#include "skin/properties.h"
#include "skin/skin_image.h"
#include "support/bmp_writer.h"
#include "tools/skinc/skin_writer.h"

namespace {

using namespace cadenzo;

// Shapes the generated skin: 20 forms times 4 variants gives 80 form entries of 30 controls each,
// 2400 controls in all; controls cycle through the pictures and fonts by c % pictures and c %
// fonts.
constexpr int forms = 20, variants = 4, controls = 30, pictures = 12, fonts = 4;

// Writes each picture as a 64x64 24-bit BMP plus a 1-bit "_1" companion into a temporary folder,
// builds the model, serialises it with skinc::write_skin into bench.skin and returns the folder so
// main can delete it.
std::filesystem::path make_skin() {
  // The process id in the folder name keeps two benchmark runs at once from sharing or deleting
  // each other's files.
  const auto folder = std::filesystem::temp_directory_path() / ("cadenzo-skin-bench-" + std::to_string(getpid()));
  std::filesystem::create_directories(folder / "art");
  skinc::SkinModel model;
  model.version = u"Cadenzo_1.1";
  model.design_sizes[0] = {240, 320};
  model.design_sizes[1] = {480, 640};
  for (int p = 0; p < pictures; ++p) {
    const std::string name = "art/p" + std::to_string(p);
    testing_support::write_bmp24(folder / (name + ".bmp"), 64, 64,
                                 [p](int x, int y) { return std::uint32_t(x * y + p); });
    testing_support::write_bmp1(folder / (name + "_1.bmp"), 64, 64, [](int x, int) { return x % 7 ? 1 : 0; });
    model.pictures.push_back(platform::utf8_to_utf16(name));
  }
  for (int f = 0; f < fonts; ++f)
    model.fonts.push_back(platform::utf8_to_utf16(std::to_string(9 + f) + " " + std::to_string(f % 2) + " 0 0 Tahoma"));
  const platform::Size sizes[variants] = {{240, 268}, {240, 320}, {480, 536}, {480, 640}};
  for (int f = 0; f < forms; ++f) {
    for (int v = 0; v < variants; ++v) {
      skinc::SkinFormModel form;
      // Variant 0 keeps the bare name and the others get a suffix: f = 3 gives "frmForm3",
      // "frmForm3_v1", "frmForm3_v2" and "frmForm3_v3".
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
        // The last field picks the picture by index: control 13 uses picture 13 % 12 = 1.
        props.pictures[u"Normal"] =
            PictureRecord{{0, 0}, {4, 4}, {60, 60}, {64, 64}, std::uint32_t(c % pictures), true};
        props.fonts[u"Normal"] = std::uint32_t(c % fonts);
        form.controls[control.name] = control;
      }
      model.forms.emplace(form.name, form);
    }
  }
  // The temporary ofstream is destroyed at the end of the statement, so the file is flushed and
  // closed before the folder is returned and read.
  const auto bytes = skinc::write_skin(model).bytes;
  std::ofstream(folder / "bench.skin", std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  return folder;
}

// The function-local static builds the skin on first use only, so every benchmark reads the same
// file and it is written once per process.
const std::filesystem::path& skin_folder() {
  static const std::filesystem::path folder = make_skin();
  return folder;
}

WString skin_path() { return from_host_path((skin_folder() / "bench.skin").string()); }

void LoadSkin(benchmark::State& state) {
  // The device profile is set before any Properties is built, as HeadlessWorld does too.
  platform::set_device_profile(platform::default_profile(platform::DeviceKind::pocket_pc_soft_keys));
  const WString path = skin_path();
  for (auto _ : state) {
    // Each iteration builds and then destroys a whole Properties from the file, so the time covers
    // a full load and its teardown.
    Properties skin(path, {480, 640}, {0, 0});
    benchmark::DoNotOptimize(skin.impl().valid());
    if (!skin.impl().valid()) state.SkipWithError("the benchmark skin did not load");
  }
}
BENCHMARK(LoadSkin)->Unit(benchmark::kMillisecond);

void TypedGetterOnCachedControl(benchmark::State& state) {
  Properties skin(skin_path(), {480, 640}, {0, 0});
  // This untimed lookup of the same form, control and key comes first, so the loop measures
  // repeated calls after it; the point getter below has no such call, so its first timed call is
  // also its first lookup.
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
  // i++ % 2 alternates the names: i = 0 asks for frmForm12, i = 1 for frmForm3, and so on.
  int i = 0;
  for (auto _ : state) {
    // Alternating forms: every call searches the whole tree.
    benchmark::DoNotOptimize(skin.find_form(i++ % 2 ? u"frmForm3" : u"frmForm12"));
  }
}
BENCHMARK(FormSearch);

// The load-time check of a hostile file: 3000 forms share one control tree of 3000
// nodes, all of which point at one array of 3000 records (about 440 KB). It is refused
// when the first shared node is met.
std::vector<std::uint8_t> shared_tree_skin(int count) {
  namespace layout = skin_layout;
  // The lambdas write through bytes[at], so every offset they touch must already lie inside the
  // vector; each section below resizes first and writes after.
  std::vector<std::uint8_t> bytes(layout::header_size, 0);
  auto put32 = [&](std::uint32_t at, std::uint32_t v) { std::memcpy(&bytes[at], &v, 4); };
  auto put16 = [&](std::uint32_t at, std::uint16_t v) { std::memcpy(&bytes[at], &v, 2); };
  for (int i = 0; i < 4; ++i) put16(layout::magic_offset + 2 * i, layout::magic[i]);
  const std::u16string version = u"Cadenzo_1.1";
  for (std::size_t i = 0; i < version.size(); ++i) put16(layout::version_offset + 2 * std::uint32_t(i), version[i]);
  put32(layout::name_area_offset, layout::header_size);
  // One sorted list of names serves forms, controls and records alike.
  std::vector<std::uint32_t> names;
  // Names are "p" plus five zero-padded digits (i = 42 gives "p00042"), so text order matches
  // index order; each is stored as 16-bit units low byte first with a 16-bit terminator, 14 bytes
  // a name.
  for (int i = 0; i < count; ++i) {
    char text[8];
    std::snprintf(text, sizeof text, "p%05d", i);
    names.push_back(std::uint32_t(bytes.size()));
    for (const char* c = text; *c; ++c) bytes.push_back(std::uint8_t(*c)), bytes.push_back(0);
    bytes.push_back(0), bytes.push_back(0);
  }
  const std::uint32_t records = std::uint32_t(bytes.size());
  // Each record is 8 zeroed bytes whose first 16 bits hold its name's offset, cut to 16 bits by
  // the cast.
  for (int i = 0; i < count; ++i) {
    bytes.resize(bytes.size() + 8, 0);
    put16(records + 8 * i, std::uint16_t(names[i]));
  }
  // Chains in name order: each node's right child is the next.
  auto chain = [&](std::uint32_t node_size, auto&& fill) {
    const std::uint32_t first = std::uint32_t(bytes.size());
    bytes.resize(bytes.size() + node_size * count, 0);
    for (int i = 0; i < count; ++i) {
      const std::uint32_t at = first + node_size * i;
      if (i + 1 < count) put32(at + layout::node_right, at + node_size);
      put32(at + layout::node_name, names[i]);
      fill(at);
    }
    return first;
  };
  // Every control node's first array spans all count records (from records to records + 8 * count)
  // and its other arrays are empty, start equal to end, so all 3000 nodes name the same records.
  const std::uint32_t controls = chain(layout::control_node_size, [&](std::uint32_t at) {
    put32(at + layout::node_arrays, records);
    put32(at + layout::node_arrays + 4, records + 8 * count);
    for (int a = 1; a < layout::array_count; ++a)
      put32(at + layout::node_arrays + 8 * a, records), put32(at + layout::node_arrays + 8 * a + 4, records);
  });
  // Form nodes take layout::form_auto_entries as their size, have only empty arrays, and all point
  // their control root at the same control chain.
  const std::uint32_t forms = chain(layout::form_auto_entries, [&](std::uint32_t at) {
    for (int a = 0; a < layout::array_count; ++a)
      put32(at + layout::node_arrays + 8 * a, records), put32(at + layout::node_arrays + 8 * a + 4, records);
    put32(at + layout::form_control_root, controls);
  });
  put32(layout::form_root_offset, forms);
  return bytes;
}

// A plain skin of about the same size: every node and record its own.
std::vector<std::uint8_t> plain_skin_like(std::size_t size) {
  skinc::SkinModel model;
  model.version = u"Cadenzo_1.1";
  model.design_sizes[0] = {240, 320};
  std::vector<std::uint8_t> bytes;
  // Grows the model by 5 forms a pass from 10, rebuilding and rewriting it whole each time, until
  // the output reaches size; each form holds 30 controls of 12 integers, and the first pass at or
  // above size is returned.
  for (int forms = 10; bytes.size() < size; forms += 5) {
    model.forms.clear();
    for (int f = 0; f < forms; ++f) {
      skinc::SkinFormModel form;
      form.name = platform::utf8_to_utf16("frmForm" + std::to_string(f));
      for (int c = 0; c < 30; ++c) {
        skinc::SkinNodeModel control{platform::utf8_to_utf16("ctlControl" + std::to_string(c)), {}};
        for (int r = 0; r < 12; ++r)
          control.properties.integers[platform::utf8_to_utf16("Value" + std::to_string(r))] = r;
        form.controls.emplace(control.name, control);
      }
      model.forms.emplace(form.name, form);
    }
    bytes = skinc::write_skin(model).bytes;
  }
  return bytes;
}

void CheckSharedTreeSkin(benchmark::State& state) {
  const auto bytes = shared_tree_skin(3000);
  for (auto _ : state) {
    const SkinImage image(bytes);
    // Here success means refusal: the shared-tree image must come out invalid.
    if (image.valid()) state.SkipWithError("a shared tree was taken");
  }
  state.counters["bytes"] = double(bytes.size());
}
BENCHMARK(CheckSharedTreeSkin)->Unit(benchmark::kMillisecond);

void CheckPlainSkinOfTheSameSize(benchmark::State& state) {
  // The target size is taken from the shared-tree skin so both checks run over files of about the
  // same length.
  const auto bytes = plain_skin_like(shared_tree_skin(3000).size());
  for (auto _ : state) {
    const SkinImage image(bytes);
    if (!image.valid()) state.SkipWithError("the plain skin is invalid");
  }
  state.counters["bytes"] = double(bytes.size());
}
BENCHMARK(CheckPlainSkinOfTheSameSize)->Unit(benchmark::kMillisecond);

}  // namespace

// A custom main instead of the library's stock one lets the temporary skin folder be removed after
// all benchmarks have run.
int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  std::filesystem::remove_all(skin_folder());
  return 0;
}
