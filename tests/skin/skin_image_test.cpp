/*
 * Tests SkinImage, the reader of the binary format that skinc::write_skin makes from a model.
 * Forms, kinds and each form's controls are binary trees of named nodes, and every node holds
 * sorted arrays of typed records that reference names and picture and font indexes. A small model
 * is written and read back. Its bytes are then damaged in targeted and random ways, so that
 * validation must reject bad offsets, orders, counts and sharing, give a problem text, and never
 * read past the buffer. Tests of choose_scale and compute_work_area close the file.
 */
#include "skin/skin_image.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>

#include "skin/screen_fit.h"
#include "skin/skin_test_support.h"
#include "tools/skinc/skin_writer.h"

namespace cadenzo {
namespace {

namespace layout = skin_layout;

// An unexpected writer error fails the calling test but still returns the bytes.
std::vector<std::uint8_t> small_skin() {
  auto result = skinc::write_skin(testing_support::small_skin_model());
  EXPECT_EQ(result.error, "");
  return result.bytes;
}

// memcpy writes at any byte offset without alignment concerns, in host byte order.
void put32(std::vector<std::uint8_t>& b, std::uint32_t at, std::uint32_t v) { std::memcpy(&b[at], &v, 4); }
void put16(std::vector<std::uint8_t>& b, std::uint32_t at, std::uint16_t v) { std::memcpy(&b[at], &v, 2); }

TEST(SkinImage, AWrittenSkinReadsBack) {
  // A node or record offset of 0 means not found throughout the file.
  const SkinImage image(small_skin());
  ASSERT_TRUE(image.valid()) << image.problem();
  EXPECT_EQ(image.version(), u"Cadenzo_1.1");
  EXPECT_EQ(image.device(), u"");
  EXPECT_EQ(image.picture_names(), std::vector<WString>{u"art/button"});
  const std::uint32_t form = image.find_node(image.form_root(), u"frmMain");
  ASSERT_NE(form, 0u);
  EXPECT_EQ(image.auto_control_count(form), 1u);
  EXPECT_EQ(image.auto_control(form, 0).kind, u"Caption");
  const std::uint32_t control = image.find_node(image.control_root(form), u"btnB");
  ASSERT_NE(control, 0u);
  const std::uint32_t position = image.find_record(control, layout::Array::points, u"Position");
  ASSERT_NE(position, 0u);
  EXPECT_EQ(image.point_value(position).y, -2);
  EXPECT_EQ(image.find_record(control, layout::Array::points, u"Size"), 0u);
  EXPECT_NE(image.find_node(image.kind_root(), u"ScrollBar"), 0u);
}

TEST(SkinImage, NamesCompareOrdinallyAndAPrefixIsNoMatch) {
  auto model = testing_support::small_skin_model();
  model.kinds[u"Cap"] = {u"Cap", {}};
  model.kinds[u"cap"] = {u"cap", {}};
  const SkinImage image(skinc::write_skin(model).bytes);
  ASSERT_TRUE(image.valid());
  const std::uint32_t caption = image.find_node(image.kind_root(), u"Caption");
  const std::uint32_t cap = image.find_node(image.kind_root(), u"Cap");
  ASSERT_NE(caption, 0u);
  ASSERT_NE(cap, 0u);
  EXPECT_NE(caption, cap) << "the shorter name finds only itself";
  // Names compare by code unit: "Cap" sorts before "Caption" as its prefix, and before "cap"
  // because 'C' is lower than 'c'.
  EXPECT_LT(image.compare_name(image.name_offset(cap), u"Caption"), 0);
  EXPECT_LT(image.compare_name(image.name_offset(cap), u"cap"), 0) << "upper case sorts first";
  EXPECT_EQ(image.find_node(image.kind_root(), u"Capt"), 0u);
  EXPECT_EQ(image.find_node(image.kind_root(), u"CAPTION"), 0u);
}

TEST(SkinImage, MalformedFilesAreInvalidWithoutReadingOutside) {
  const std::vector<std::uint8_t> good = small_skin();
  const SkinImage reference(good);
  ASSERT_TRUE(reference.valid());
  const std::uint32_t form = reference.find_node(reference.form_root(), u"frmMain");
  const std::uint32_t control = reference.find_node(reference.control_root(form), u"btnB");
  const std::uint32_t size = static_cast<std::uint32_t>(good.size());
  const std::uint32_t picture_record = reference.find_record(control, layout::Array::pictures, u"Normal");
  const std::uint32_t font_record = reference.find_record(control, layout::Array::fonts, u"Font");
  // The node's array slots start with the integer array's start and end offsets, 4 bytes apart.
  const std::uint32_t ints = control + layout::node_arrays;  // start and end of the integer array

  struct Case {
    const char* what;
    std::function<void(std::vector<std::uint8_t>&)> damage;
  };
  const Case cases[] = {
      {"shorter than the header", [](auto& b) { b.resize(539); }},
      {"wrong magic", [](auto& b) { b[0] ^= 1; }},
      {"version tag without terminator",
       [](auto& b) {
         // All 32 units of the version field are filled, leaving no zero to end it.
         for (int i = 0; i < 32; ++i) put16(b, layout::version_offset + 2 * i, 'x');
       }},
      {"text after the version terminator", [](auto& b) { put16(b, layout::version_offset + 2 * 20, 'x'); }},
      {"device string without terminator",
       [](auto& b) {
         for (int i = 0; i < 32; ++i) put16(b, layout::device_offset + 2 * i, 'P');
       }},
      {"form root outside", [&](auto& b) { put32(b, layout::form_root_offset, size + 100); }},
      {"form root at the very end", [&](auto& b) { put32(b, layout::form_root_offset, size - 4); }},
      {"no form at all", [](auto& b) { put32(b, layout::form_root_offset, 0); }},
      {"kind root outside", [&](auto& b) { put32(b, layout::kind_root_offset, 0xFFFFFFF0u); }},
      {"a node its own child", [&](auto& b) { put32(b, form + layout::node_left, form); }},
      {"a name outside", [&](auto& b) { put32(b, control + layout::node_name, size - 1); }},
      {"a name without terminator",
       [&](auto& b) {
         // The last two bytes form one non-zero unit and the buffer ends before any terminator.
         b[size - 2] = 'x';
         b[size - 1] = 0;
         put32(b, control + layout::node_name, size - 2);
       }},
      {"an array ending before it starts", [&](auto& b) { put32(b, ints + 4, reference.u32(ints) - 8); }},
      {"an array not a whole number of records", [&](auto& b) { put32(b, ints + 4, reference.u32(ints + 4) - 3); }},
      {"an array outside",
       [&](auto& b) {
         put32(b, ints, size);
         put32(b, ints + 4, size + 16);
       }},
      {"a property name outside the buffer", [&](auto& b) { put16(b, picture_record, 0xFFFF); }},
      {"a picture index past the pictures", [&](auto& b) { b[picture_record + layout::picture_index] = 1; }},
      {"a font index past the fonts", [&](auto& b) { put32(b, font_record + layout::integer_value, 1); }},
      {"an unsorted array",
       [&](auto& b) {
         // Exchanging the first two 8-byte spans of the array breaks its sorted order.
         const std::uint32_t first = reference.u32(ints);
         std::swap_ranges(b.begin() + first, b.begin() + first + 8, b.begin() + first + 8);
       }},
      {"names out of tree order",
       [&](auto& b) {
         // Swapping the root's children puts each subtree on the wrong side of the root's name.
         const std::uint32_t root = reference.control_root(form);
         const std::uint32_t l = reference.left(root), r = reference.right(root);
         put32(b, root + layout::node_left, r);
         put32(b, root + layout::node_right, l);
       }},
      {"a huge auto-control count", [&](auto& b) { put32(b, form + layout::form_auto_count, 0xFFFFFFFFu); }},
      {"more names than the file holds", [](auto& b) { put32(b, layout::picture_count_offset, 0x7FFFFFFF); }},
      {"the name area outside", [&](auto& b) { put32(b, layout::name_area_offset, size); }},
  };
  for (const auto& c : cases) {
    auto bytes = good;
    c.damage(bytes);
    const SkinImage image(bytes);
    EXPECT_FALSE(image.valid()) << c.what;
    EXPECT_FALSE(image.problem().empty()) << c.what;
  }
  // Every third cut length of the valid file must fail, down to an empty buffer.
  for (std::uint32_t length = 0; length < size; length += 3) {
    const SkinImage image(std::vector<std::uint8_t>(good.begin(), good.begin() + length));
    EXPECT_FALSE(image.valid()) << "cut at " << length;
  }
}

// Sharing is refused: checked once per reference it would cost the product of the
// counts (forms x controls x records), and the dump would print it as often.
TEST(SkinImage, SharedNodesAndRecordsAndOverlongNamesAreRefused) {
  const std::vector<std::uint8_t> good = small_skin();
  const SkinImage reference(good);
  const std::uint32_t main = reference.find_node(reference.form_root(), u"frmMain");
  const std::uint32_t other = reference.find_node(reference.form_root(), u"frmOther");
  const std::uint32_t a = reference.find_node(reference.control_root(main), u"btnA");
  const std::uint32_t b = reference.find_node(reference.control_root(main), u"btnB");
  const std::uint32_t size = static_cast<std::uint32_t>(good.size());
  struct Case {
    const char* what;
    std::function<void(std::vector<std::uint8_t>&)> change;
    const char* problem;
  };
  const Case cases[] = {
      {"one control tree for two forms",
       [&](auto& bytes) { put32(bytes, other + layout::form_control_root, reference.control_root(main)); }, "shared"},
      {"one array for two controls",
       [&](auto& bytes) {
         // Both the start and end words are copied, so btnA and btnB point at the same array.
         for (std::uint32_t i = 0; i < 2; ++i)
           put32(bytes, a + layout::node_arrays + 4 * i, reference.u32(b + layout::node_arrays + 4 * i));
       },
       "shared by two arrays"},
      {"a control name of 132 characters",
       [&](auto& bytes) {
         // 4 + 128 = 132 units, past the limit of 128. Resize fills with zeros, so the name is
         // appended with its terminator.
         const std::u16string name = u"btnB" + std::u16string(128, u'x');
         bytes.resize(size + 2 * (name.size() + 1), 0);
         std::memcpy(&bytes[size], name.data(), 2 * name.size());
         put32(bytes, b + layout::node_name, size);
       },
       "longer than 128"},
  };
  for (const auto& c : cases) {
    auto bytes = good;
    c.change(bytes);
    const SkinImage image(bytes);
    EXPECT_FALSE(image.valid()) << c.what;
    EXPECT_NE(image.problem().find(c.problem), std::string::npos) << c.what << ": " << image.problem();
  }
}

TEST(SkinImage, RandomDamageNeverReadsOutside) {
  // The sanitizer build turns any stray read into a failure.
  const std::vector<std::uint8_t> good = small_skin();
  // A fixed seed makes the 3000 rounds repeat exactly. Each round overwrites 1 to 4 random bytes.
  std::mt19937 random(2026);
  int still_valid = 0;
  for (int round = 0; round < 3000; ++round) {
    auto bytes = good;
    const int flips = 1 + static_cast<int>(random() % 4);
    for (int i = 0; i < flips; ++i) bytes[random() % bytes.size()] = static_cast<std::uint8_t>(random());
    const SkinImage image(bytes);
    if (!image.valid()) continue;
    ++still_valid;
    // A file that passed may be searched anywhere.
    for (std::uint32_t node : {image.form_root(), image.kind_root()}) {
      if (node) image.find_record(node, layout::Array::strings, u"Text");
      image.find_node(node, u"frmMain");
    }
  }
  EXPECT_GT(still_valid, 0) << "some damage only changes values";
}

// The scale lets the widest design fit. In the last case 240x268 doubled is 480x536, which beats
// 400x640 on width despite being shorter.
TEST(ScaleChoice, WidestFittingDesignWinsHeightBreaksTies) {
  struct Case {
    std::vector<DesignSize> designs;
    platform::Size screen;
    int scale;
    bool fits;
  };
  const Case cases[] = {
      {{{240, 320}, {480, 600}}, {480, 640}, 2, true},  // 480x600 at 1 scores 40; 240x320 at 2 scores 0
      {{{240, 320}}, {240, 320}, 1, true},
      {{{240, 320}}, {200, 300}, 1, false},  // smaller than every design
      {{{240, 320}}, {0, 0}, 1, true},
      {{{240, 300}, {240, 320}}, {240, 320}, 1, true},
      {{{0, 0}}, {480, 640}, 1, false},                 // empty entries never fit
      {{{240, 268}, {200, 320}}, {480, 640}, 2, true},  // width first
  };
  for (const auto& c : cases) {
    auto model = testing_support::small_skin_model();
    // design_sizes is a fixed array: it is zeroed, then filled by index, and empty entries never
    // fit.
    model.design_sizes = {};
    for (size_t i = 0; i < c.designs.size(); ++i) model.design_sizes[i] = c.designs[i];
    const SkinImage image(skinc::write_skin(model).bytes);
    ASSERT_TRUE(image.valid());
    const ScaleChoice choice = choose_scale(image, c.screen);
    EXPECT_EQ(choice.scale, c.scale) << c.screen.width << "x" << c.screen.height;
    EXPECT_EQ(choice.fits, c.fits) << c.screen.width << "x" << c.screen.height;
  }
}

// Examples: a Pocket PC at 240x320 keeps 268 rows at 96 dpi but 250 at 130, and a 480x640 at 192
// dpi keeps 536. A smartphone of 300x400 at 96 dpi keeps the whole screen.
TEST(WorkArea, BarHeightsByDeviceAndScreen) {
  struct Case {
    bool smartphone;
    platform::Size screen;
    int dpi;
    platform::Size work_area;
  };
  const Case cases[] = {
      {true, {176, 220}, 96, {176, 180}},   {true, {240, 320}, 131, {240, 266}},  {true, {352, 416}, 131, {352, 336}},
      {true, {480, 640}, 192, {480, 532}},  {true, {300, 400}, 96, {300, 400}},   {false, {240, 320}, 96, {240, 268}},
      {false, {240, 320}, 130, {240, 250}}, {false, {480, 640}, 192, {480, 536}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(compute_work_area(c.smartphone, c.screen, c.dpi), c.work_area) << c.screen.width << " " << c.dpi;
  }
  const InputPanelState panel{true, {0, 0, 240, 200}};
  // With the input panel open, the Pocket PC height falls from 268 to 174.
  EXPECT_EQ(compute_work_area(false, {240, 320}, 96, &panel), (platform::Size{240, 174}));
  EXPECT_EQ(compute_work_area(true, {240, 320}, 96, &panel), (platform::Size{240, 266})) << "phones have no panel";
}

}  // namespace
}  // namespace cadenzo
