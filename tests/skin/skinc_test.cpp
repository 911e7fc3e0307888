// The skin compiler end to end: build, dump, build again; its errors; check.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "skin/skin_test_support.h"
#include "support/child_process.h"
#include "support/host_file.h"
#include "tools/skinc/skin_source.h"
#include "tools/skinc/skin_to_model.h"
#include "tools/skinc/skin_writer.h"

namespace cadenzo {
namespace {

using testing_support::read_host_file;
using testing_support::run_process;

// CADENZO_TEST_ROOT must be set in the environment. It is the scratch folder where every test here
// writes its files.
std::string root() { return std::getenv("CADENZO_TEST_ROOT"); }

// CADENZO_SKINC is the skinc binary, supplied at compile time. Each run uses run_process's default
// 60 second limit.
testing_support::ProcessResult skinc(const std::vector<std::string>& args) { return run_process(CADENZO_SKINC, args); }

// Dumps `skin` and builds `rebuilt` from the dump; the dump's text.
std::string dump_and_build(const std::string& skin, const std::string& rebuilt) {
  const auto dumped = skinc({"dump", skin});
  // EXPECT rather than ASSERT, because gtest allows ASSERT only in functions that return void. The
  // build is attempted even after a failed dump.
  EXPECT_EQ(dumped.exit_code, 0) << dumped.err;
  const std::string json = rebuilt + ".json";
  std::ofstream(json) << dumped.out;
  // The dump is saved as <rebuilt>.json. The build gets the test art folder so that picture
  // references resolve as they did for the original.
  const auto built = skinc({"build", json, "--art", testing_support::test_skin_folder(), "-o", rebuilt});
  EXPECT_EQ(built.exit_code, 0) << built.err;
  return dumped.out;
}

// Building from the dump must reproduce the stored skin byte for byte. Dumping the rebuilt file
// must then give exactly the same text.
TEST(Skinc, BuildDumpBuildGivesTheSameFile) {
  const std::string skin = testing_support::test_skin_folder() + "/test.skin";
  const std::string rebuilt = root() + "/rebuilt.skin";
  const std::string dumped = dump_and_build(skin, rebuilt);
  EXPECT_EQ(read_host_file(rebuilt), read_host_file(skin));
  // And once more from the rebuilt file: a fixed point.
  EXPECT_EQ(skinc({"dump", rebuilt}).out, dumped);
}

TEST(Skinc, TheDumpHoldsEverythingAsStored) {
  const auto dumped = skinc({"dump", testing_support::test_skin_folder() + "/test.skin"});
  // The third argument turns exceptions off, so text that is not JSON gives a discarded value
  // instead of throwing. ordered_json keeps the key order of the text, which the next check
  // compares.
  const auto json = nlohmann::ordered_json::parse(dumped.out, nullptr, false);
  ASSERT_FALSE(json.is_discarded()) << dumped.out;
  std::vector<std::string> keys;
  for (const auto& [key, value] : json.items()) keys.push_back(key);
  EXPECT_EQ(keys,
            (std::vector<std::string>{"version", "device", "design_sizes", "pictures", "fonts", "forms", "kinds"}));
  EXPECT_EQ(json["version"], "Cadenzo_1.1");
  const auto& sizes = json["design_sizes"];
  // Three entries are listed and the last one carries index 3. So each entry names its own slot
  // rather than relying on its position.
  ASSERT_EQ(sizes.size(), 3u) << "the empty entry is left out";
  EXPECT_EQ(sizes[2]["index"], 3);
  EXPECT_EQ(sizes[2]["width"], 176);
  EXPECT_EQ(json["pictures"].size(), 4u);
  EXPECT_EQ(json["fonts"][1], "14 1 0 1 DejaVu Sans");
  const auto& forms = json["forms"];
  ASSERT_EQ(forms.size(), 6u);
  // forms is an array, so the VGA variant is found by name, not by position.
  const auto main = std::find_if(forms.begin(), forms.end(), [](const auto& f) { return f["name"] == "frmMain_VGA"; });
  ASSERT_NE(main, forms.end());
  // 480 is the stored width of the VGA variant: the dump applies no device scaling.
  EXPECT_EQ((*main)["properties"]["points"]["Size"][0], 480) << "values unscaled, as stored";
  const auto& autos = (*main)["auto_controls"];
  ASSERT_EQ(autos.size(), 2u);
  EXPECT_EQ(autos[0][0], "lblCaption");
  EXPECT_EQ(autos[0][1], "Caption");
  const auto& controls = (*main)["controls"];
  const auto save =
      std::find_if(controls.begin(), controls.end(), [](const auto& c) { return c["name"] == "btnSave"; });
  ASSERT_NE(save, controls.end());
  const auto& normal = (*save)["properties"]["pictures"]["Normal"];
  EXPECT_EQ(normal["border_max"][1], 12);
  EXPECT_EQ(normal["stretch"], true);
  EXPECT_EQ((*save)["properties"]["points"]["Position"][0], 20) << "the variant's own value";
  EXPECT_EQ((*save)["properties"]["colors"]["TextColor"][3], 255);
  EXPECT_EQ(json["kinds"].size(), 2u);
}

TEST(Skinc, ABrokenDumpIsRefusedWithThePlaceOfTheFault) {
  const std::string art = testing_support::test_skin_folder();
  // Each case is a build from bad JSON that must exit with 1 and report the place of the fault. A
  // syntax error is given by line and column; a member by its name, with a wrong type (1.5 for an
  // integer index) or an out-of-range value (index 99).
  const struct {
    std::string json;
    std::string message;
  } cases[] = {
      {"{\"version\": \"x\",\n  \"device\": }", "line 2, column 13"},
      {"{\"version\": 1}", "member \"version\" has the wrong type"},
      {"{\"version\": \"v\", \"device\": \"\", \"design_sizes\": [{\"index\": 1.5, \"width\": 1, \"height\": 1}]}",
       "member \"index\" has the wrong type"},
      {"{\"version\": \"v\", \"device\": \"\", \"design_sizes\": [{\"index\": 99, \"width\": 1, \"height\": 1}]}",
       "member \"index\" is out of range"},
  };
  for (const auto& c : cases) {
    // Every case overwrites the same scratch file.
    const std::string path = root() + "/broken.json";
    std::ofstream(path) << c.json;
    const auto result = skinc({"build", path, "--art", art, "-o", root() + "/broken.skin"});
    EXPECT_EQ(result.exit_code, 1) << c.json;
    EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
  }
}

// Each source mistake must give exit code 1, the expected message on stderr, and no output file.
TEST(Skinc, SourceMistakesAreReportedWithTheirPlace) {
  const std::string art = testing_support::test_skin_folder();
  struct Case {
    std::string source;
    std::string message;
  };
  // head declares the version and picture b, so the two cases that use it fail only on the
  // undeclared name q.
  const std::string head = "version \"Cadenzo_1.1\"\npicture b = \"art/button\"\n";
  // 40000 is below 65536, so the 16-bit check it fails is a signed one. In the last case, control
  // a's 40000-character text pushes b's property name past the first 65536 bytes, so the error is
  // reported against b's property U.
  const Case cases[] = {
      {"colour x\n", "src:1: unknown statement 'colour'"},
      {"form f { use nothing }\n", "no look 'nothing' defined before"},
      {"picture p = \"art/nothing\"\n", "bitmap"},
      {"form v : base { }\n", "no form 'base' defined before"},
      {head + "form f { P = picture q }\n", "no picture 'q' declared"},
      {head + "form f { F = font q }\n", "no font 'q' declared"},
      {"form f { X = 40000, 1 }\n", "form {f} property {X}: 40000 does not fit 16 bits"},
      {"form f { X = \"unclosed }\n", "src:1: a text is not closed on its line"},
      {"form f { X }\n", "'=' expected"},
      {"form f { X = rgb(1, 2, 300) }\n", "a colour byte 300 is outside 0..255"},
      {"kind k { }\nkind k { }\n", "src:2: kind defined twice"},
      {"version \"" + std::string(40, 'v') + "\"\nform f { }\n", "longer than 31"},
      {"", "at least one form"},
      {"form f { control a { T = \"" + std::string(40000, 't') + "\" } control b { U = 1 } }\n",
       "form {f} control {b} property {U}: its name or text lies beyond the first 65536 bytes"},
  };
  for (const auto& c : cases) {
    const std::string source = root() + "/src";
    std::ofstream(source) << c.source;
    // Removing any old output first means the exists check below can only see a file written by
    // this failing build.
    std::filesystem::remove(root() + "/out.skin");
    const auto result = skinc({"build", source, "--art", art, "-o", root() + "/out.skin"});
    EXPECT_EQ(result.exit_code, 1) << c.message;
    EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    EXPECT_FALSE(std::filesystem::exists(root() + "/out.skin")) << "nothing written on failure";
  }
  const std::string many = root() + "/many";
  std::string text;
  for (int i = 0; i < 33; ++i) text += "design_size 1 1\n";
  std::ofstream(many) << text << "form f { }\n";
  EXPECT_NE(skinc({"build", many, "-o", root() + "/x"}).err.find("many:33: at most 32 design sizes"),
            std::string::npos);
}

// Binary mode writes the bytes unchanged.
void write_bytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// One property name, Normal, is used with four types. Each type is stored separately, and a look
// or a later line replaces only the types it sets itself.
TEST(Skinc, EachTypeOfAPropertyNameIsKeptAndLooksMergeTypeByType) {
  const std::string source =
      "version \"Cadenzo_1.1\"\npicture b = \"art/button\"\nfont f = \"12 0 0 0 Tahoma\"\n"
      "look raised { Normal = picture b  Normal = font f  Normal = rgb(1, 2, 3) }\n"
      "look other { Normal = rgb(9, 9, 9) }\n"
      "form frm {\n"
      "  control a { Normal = 7  use raised }\n"             // the look leaves the integer alone
      "  control b { use raised  use other }\n"              // a second look replaces the colour only
      "  control c { use raised  Normal = rgb(4, 5, 6) }\n"  // so does a line of the control's own
      "  control d { use raised  remove Normal }\n"          // removal takes every type
      "}\n";
  skinc::SkinModel model;
  std::string error;
  // parse_skin_source takes the source text, a name used in messages, and the art folder. On
  // success it fills model; on failure it fills error.
  ASSERT_TRUE(skinc::parse_skin_source(source, "src", testing_support::test_skin_folder(), model, error)) << error;
  const auto written = skinc::write_skin(model);
  ASSERT_TRUE(written.error.empty()) << written.error;
  // The model goes through the binary image and is read back, so the merge rules are checked as
  // written, not only as parsed.
  const SkinImage image(written.bytes);
  ASSERT_TRUE(image.valid()) << image.problem();
  const auto read_back = skinc::model_from_image(image);
  const auto& controls = read_back.forms.find(u"frm")->second.controls;
  const auto& a = controls.at(u"a").properties;
  EXPECT_EQ(a.integers.at(u"Normal"), 7);
  EXPECT_EQ(a.pictures.at(u"Normal").picture, 0u);
  EXPECT_EQ(a.fonts.at(u"Normal"), 0u);
  // rgb() with three values gives an alpha of 255.
  EXPECT_EQ(a.colors.at(u"Normal"), (skinc::Color{1, 2, 3, 255}));
  const auto& b = controls.at(u"b").properties;
  EXPECT_EQ(b.colors.at(u"Normal"), (skinc::Color{9, 9, 9, 255}));
  EXPECT_TRUE(b.pictures.count(u"Normal") && b.fonts.count(u"Normal"));
  const auto& c = controls.at(u"c").properties;
  EXPECT_EQ(c.colors.at(u"Normal"), (skinc::Color{4, 5, 6, 255}));
  EXPECT_TRUE(c.pictures.count(u"Normal") && c.fonts.count(u"Normal"));
  const auto& d = controls.at(u"d").properties;
  // remove Normal dropped the picture, the font and the colour together.
  EXPECT_TRUE(d.pictures.empty() && d.fonts.empty() && d.colors.empty());
}

// Two forms named frmOther must both survive writing, dumping and rebuilding. The twin differs
// only by its Twin integer, so the byte comparison can tell the two apart.
TEST(Skinc, ADumpOfTwoFormsOfOneNameBuildsAgain) {
  auto model = testing_support::small_skin_model();
  auto twin = model.forms.find(u"frmOther")->second;
  twin.properties.integers[u"Twin"] = 2;
  model.forms.emplace(twin.name, twin);
  const std::string skin = root() + "/twins.skin";
  write_bytes(skin, skinc::write_skin(model).bytes);
  const std::string rebuilt = root() + "/twins_again.skin";
  dump_and_build(skin, rebuilt);
  EXPECT_EQ(read_host_file(rebuilt), read_host_file(skin));
  const std::string bytes = read_host_file(rebuilt);
  const SkinImage image(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
  ASSERT_TRUE(image.valid()) << image.problem();
  // Reading the rebuilt image back must still give two forms of that name.
  EXPECT_EQ(skinc::model_from_image(image).forms.count(u"frmOther"), 2u);
}

TEST(Skinc, DumpRefusesWhatIsNotASkinInOneLine) {
  const std::string bad = root() + "/bad.skin";
  std::ofstream(bad) << std::string(600, 'x');
  const auto result = skinc({"dump", bad});
  EXPECT_NE(result.exit_code, 0);
  // The mark comes first: a file that is no skin at all is told so.
  EXPECT_NE(result.err.find("is not a valid skin: wrong magic: the file does not begin as a skin does"),
            std::string::npos)
      << result.err;
  // Exactly one newline: the whole refusal is a single line on stderr, and nothing is printed on
  // stdout.
  EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1);
  EXPECT_TRUE(result.out.empty());
}

// check writes its report on stdout. It exits with 0 when every form gets a variant and all
// bitmaps exist, 1 otherwise, and 2 when no file is given or the file cannot be opened.
TEST(Skinc, CheckTellsWhatADeviceGets) {
  const std::string skin = testing_support::test_skin_folder() + "/test.skin";
  auto result = skinc({"check", skin, "--device", "pocketpc", "--screen", "240x320", "--dpi", "96"});
  EXPECT_EQ(result.exit_code, 0) << result.out;
  EXPECT_NE(result.out.find("check_version(\"Cadenzo_1.1\"): passes\nscale: 1\nwork area: 240x268\n"),
            std::string::npos)
      << result.out;
  EXPECT_NE(result.out.find("form frmMain: frmMain\n"), std::string::npos);
  EXPECT_NE(result.out.find("form frmFull: frmFull\n"), std::string::npos);
  EXPECT_NE(result.out.find("bitmaps: all present"), std::string::npos);

  // The smaller smartphone screen leaves a work area of 176x180. No variant of frmMain fits it, so
  // the report lists the variants it visited and the exit code is 1.
  result = skinc({"check", skin, "--device", "smartphone", "--screen", "176x220", "--dpi", "96"});
  EXPECT_EQ(result.exit_code, 1) << result.out;
  EXPECT_NE(result.out.find("work area: 176x180"), std::string::npos) << result.out;
  EXPECT_NE(result.out.find("form frmMain: none fits; visited:\n  +frmMain"), std::string::npos) << result.out;

  // A copy without its art.
  const std::string lonely = root() + "/lonely.skin";
  // The copy sits directly in root() with no art folder next to it. Bitmaps are looked up relative
  // to the skin's folder, so root()/art/button.bmp is reported missing.
  std::filesystem::copy_file(skin, lonely);
  result = skinc({"check", lonely, "--device", "pocketpc5", "--screen", "480x640", "--dpi", "192"});
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_NE(result.out.find("missing bitmaps:\n  " + root() + "/art/button.bmp"), std::string::npos) << result.out;
  EXPECT_NE(skinc({"check", lonely}).out.find("device: pocketpc5 480x640 at 192 dpi"), std::string::npos);
  // With no file argument, and likewise with a file that does not exist, check exits with 2. The
  // open failure is reported on stdout.
  EXPECT_EQ(skinc({"check"}).exit_code, 2);
  result = skinc({"check", root() + "/absent.skin"});
  EXPECT_EQ(result.exit_code, 2);
  EXPECT_NE(result.out.find("cannot open the file"), std::string::npos) << result.out;
}

// bitmap_size reads the 16x16 size of button.bmp from its header. It returns false for a file that
// is not a bitmap, here the skin itself.
TEST(BitmapSize, ReadsTheHeaderOnly) {
  std::int32_t w = 0, h = 0;
  ASSERT_TRUE(skinc::bitmap_size(testing_support::test_skin_folder() + "/art/button.bmp", w, h));
  EXPECT_EQ(w, 16);
  EXPECT_EQ(h, 16);
  EXPECT_FALSE(skinc::bitmap_size(testing_support::test_skin_folder() + "/test.skin", w, h));
}

}  // namespace
}  // namespace cadenzo
