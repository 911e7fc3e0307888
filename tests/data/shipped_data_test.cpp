// The data the program ships with, held against the code that reads it: every
// language key and skin name the sources use must be in every language file and in
// the skins' requirements (which the skin checks verify per screen).
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "base/host_path.h"
#include "base/ini_file.h"
#include "data/source_scan.h"
#include "platform/gfx/bmp_decoder.h"
#include "platform/system/utf.h"
#include "support/host_file.h"
#include "tools/skinc/skin_check.h"
#include "tools/skinc/skin_references.h"
#include "tools/skinc/skin_source.h"
#include "tools/skinc/skin_writer.h"

namespace cadenzo {
namespace {

namespace fs = std::filesystem;
using testing_support::language_keys_in;
using testing_support::read_host_file;
using testing_support::skin_names_in;

// Both folders come from the build: the source tree, and the built program with its .lng files and
// skin art.
const fs::path source_root = CADENZO_SOURCE_DIR;
const fs::path app_folder = CADENZO_APP_DIR;

// Keys and names are UTF-16 in the program and UTF-8 in these sets and messages.
std::string narrow(WStringView text) { return platform::utf16_to_utf8(text); }

struct ShippedSkin {
  std::string folder, name;  // skins/<folder>/<name>.skinsrc
};
const ShippedSkin shipped_skins[] = {{"default", "default"}, {"settings", "dialogs"}};

// A parse failure is recorded with EXPECT rather than ASSERT, so the test goes on with the list as
// it stands.
std::vector<skinc::Requirement> requirements(const ShippedSkin& skin) {
  const auto file = source_root / "data/skins" / skin.folder / (skin.name + ".required");
  std::vector<skinc::Requirement> required;
  std::string error;
  EXPECT_TRUE(skinc::parse_requirements(read_host_file(file), file.string(), required, error)) << error;
  return required;
}

// The texts a skin shows: its Text and CheckedText values are language keys.
std::set<std::string> skin_text_keys(const ShippedSkin& skin) {
  const auto source = source_root / "data/skins" / skin.folder / (skin.name + ".skinsrc");
  skinc::SkinModel model;
  std::string error;
  EXPECT_TRUE(skinc::parse_skin_source(read_host_file(source), source.string(), app_folder / "skins" / skin.folder,
                                       model, error))
      << error;
  std::set<std::string> keys;
  auto collect = [&](const skinc::PropertySet& properties) {
    for (const auto& [name, value] : properties.strings) {
      if (name == u"Text" || name == u"CheckedText") keys.insert(narrow(value));
    }
  };
  // Texts are gathered from every form, every control on it and every kind, since any of them can
  // carry a Text.
  for (const auto& [name, form] : model.forms) {
    collect(form.properties);
    for (const auto& [control_name, control] : form.controls) collect(control.properties);
  }
  for (const auto& [name, kind] : model.kinds) collect(kind.properties);
  return keys;
}

// Every key the program looks up: literal lookups in the code, the skins' texts, and
// the caption of every form it opens as a window.
std::set<std::string> used_keys() {
  std::set<std::string> keys = testing_support::scan_sources(source_root / "src", language_keys_in);
  for (const auto& skin : shipped_skins) {
    // merge moves the skin's keys into the set; any keys already present stay behind in the source
    // set.
    keys.merge(skin_text_keys(skin));
    for (const auto& entry : requirements(skin)) {
      // A path of one part is a form, and its caption key is its name plus _caption: FormMain
      // gives FormMain_caption.
      if (entry.path.size() == 1) keys.insert(narrow(entry.path.front()) + "_caption");
    }
  }
  return keys;
}

// These names must match the stems of the .lng files, which are also the keys of the tables below.
const char* const languages[] = {"English", "German", "Russian", "French", "Spanish"};

std::map<std::string, KeyValueMap> shipped_languages() {
  std::map<std::string, KeyValueMap> tables;
  // Every .lng in the built program folder is loaded, whether or not it is in the list above. Each
  // is keyed by its stem, so German.lng becomes "German".
  for (const auto& entry : fs::directory_iterator(app_folder)) {
    if (entry.path().extension() != ".lng") continue;
    KeyValueTable table;
    EXPECT_TRUE(table.load(from_host_path(entry.path().string()))) << entry.path();
    tables[entry.path().stem().string()] = table.entries();
  }
  return tables;
}

TEST(SourceScan, FindsTheKeysAndNamesInTheShapesTheCodeUsesThem) {
  struct Case {
    const char* code;
    std::set<std::string> keys, names;
  };
  // The rows pin down the scanner. A key is the literal that translate or a menu helper takes,
  // never a variable, and commented-out code yields nothing. A skin name is a literal with a known
  // prefix and more after it, so the bare "btn", "Former" and the property "FormTemplate" are not
  // names, while "btnLeft" + suffix gives its literal part.
  const Case cases[] = {
      {R"c(properties.translate(u"Invalid_media_type", u"Bad file");)c", {"Invalid_media_type"}, {}},
      {R"c(translate( u"menuCut" , u"Cut"))c", {"menuCut"}, {}},
      {R"c(add_item(form, u"Help", u":)", u"");)c", {"Help"}, {}},
      {R"c({u"#smartphone_ok#", u":)", u"Select"})c", {"Select"}, {}},
      {R"c(make<ControlMenuItem>(u"Confirm", u":)", u"#smartphone_ok#"))c", {"Confirm"}, {}},
      {R"c(translate(key, u"x"); u"not_a_key")c", {}, {}},
      {"// Form about(&main, &skin, u\"frmAbout\"); translate(u\"Example\", u\"\")\nx = 1;  // u\"btnNote\"", {}, {}},
      {R"(find(u"FormMain", u"btnSave"); find(u"btnLeft" + suffix); u"MenuMain"; u"Former"; u"btn"; u"FormTemplate")",
       {},
       {"FormMain", "btnSave", "btnLeft", "MenuMain"}},
      {R"(panel(u"panelOneButton"); u"pbPosition"; u"chkPlay"; u"edtName"; u"lstFiles"; u"frmLOGO")",
       {},
       {"panelOneButton", "pbPosition", "chkPlay", "edtName", "lstFiles", "frmLOGO"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(language_keys_in(c.code), c.keys) << c.code;
    EXPECT_EQ(skin_names_in(c.code), c.names) << c.code;
  }
}

TEST(LanguageFiles, EveryLanguageHoldsEveryKeyTheCodeAndTheSkinsUse) {
  const auto tables = shipped_languages();
  // The five listed languages must be present; any extra .lng files are checked too by the loops
  // that follow.
  for (const char* language : languages) EXPECT_TRUE(tables.count(language)) << language << ".lng is not shipped";
  const auto keys = used_keys();
  // A few keys known to be used guard the collection itself: if scanning found nothing, every
  // language would pass.
  for (const char* key : {"Start", "Hint_start_touch", "FormMain_caption", "FormAbout_caption"}) {
    EXPECT_TRUE(keys.count(key)) << "the collection misses " << key;
  }
  for (const auto& [language, table] : tables) {
    for (const auto& key : keys) {
      EXPECT_TRUE(table.count(platform::utf8_to_utf16(key))) << language << ".lng lacks " << key;
    }
  }
}

TEST(LanguageFiles, AreTranslationsOfOneAnotherWithTheirOwnHelpPage) {
  const auto tables = shipped_languages();
  ASSERT_TRUE(tables.count("English"));
  const KeyValueMap& english = tables.at("English");
  for (const auto& [language, table] : tables) {
    // The stem is shown in the menu as the language's name, so it must start with a capital.
    EXPECT_TRUE(std::isupper(static_cast<unsigned char>(language[0]))) << language << ": the menu shows the name";
    EXPECT_EQ(read_host_file(app_folder / (language + ".lng")).substr(0, 2), "\xFF\xFE")
        << language << " is not UTF-16LE";
    // English is the reference. Every other file needs each English key with a non-empty value and
    // must have no key that English lacks; English is compared with itself as well.
    for (const auto& [key, value] : english) {
      const auto it = table.find(key);
      EXPECT_TRUE(it != table.end() && !it->second.empty()) << language << ".lng lacks " << narrow(key);
    }
    for (const auto& [key, value] : table)
      EXPECT_TRUE(english.count(key)) << language << ".lng has an extra " << narrow(key);
    // Help_link names a help page relative to the program folder, and that page must exist as a
    // file.
    const auto help = table.find(u"Help_link");
    ASSERT_NE(help, table.end()) << language;
    EXPECT_TRUE(fs::is_regular_file(app_folder / narrow(help->second))) << language << ": " << narrow(help->second);
  }
}

TEST(SkinRequirements, NameEveryFormAndControlTheCodeAsksFor) {
  std::set<std::string> required;
  for (const auto& skin : shipped_skins) {
    for (const auto& entry : requirements(skin)) {
      // Form paths, required controls and optional controls all count as names the skin knows.
      for (const auto& part : entry.path) required.insert(narrow(part));
      for (const auto& control : entry.controls) required.insert(narrow(control));
      for (const auto& control : entry.optional) required.insert(narrow(control));
    }
  }
  // A literal may be the first part of a name the code completes ("btnLeft" + "Start").
  auto covered = [&](const std::string& name) {
    // The set is sorted, so any required name that starts with the literal sorts at or right after
    // it. For "btnLeft", lower_bound lands on "btnLeft" itself, or else on the first longer name
    // such as "btnLeftStart".
    const auto it = required.lower_bound(name);
    return it != required.end() && it->compare(0, name.size(), name) == 0;
  };
  for (const auto& name : testing_support::scan_sources(source_root / "src", skin_names_in)) {
    EXPECT_TRUE(covered(name)) << name << " is used in src/ but in no data/skins/*/*.required";
  }
}

// Relative luminance of a colour, as contrast ratios are computed.
double luminance(std::uint32_t rgb) {
  // Each channel is linearised from sRGB, divided by 12.92 at the dark end and put through the 2.4
  // power curve above it. The channels are then weighted, green most, so white gives 1 and black
  // gives 0.
  double sum = 0;
  const double weights[3] = {0.2126, 0.7152, 0.0722};
  for (int i = 0; i < 3; ++i) {
    // The shift picks red, green and blue in turn from 0xRRGGBB: 16, then 8, then 0 bits.
    const double c = ((rgb >> (16 - 8 * i)) & 0xFF) / 255.0;
    sum += weights[i] * (c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4));
  }
  return sum;
}

double contrast(std::uint32_t a, std::uint32_t b) {
  const double la = luminance(a), lb = luminance(b);
  // The brighter luminance goes on top, so the order of the two colours does not matter. Black on
  // white gives 1.05 / 0.05 = 21, and two equal colours give 1.
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Every text a skin draws (a look with a font, and a label's disabled colour) against
// the middle of the picture behind it: the look's own, else the control's Normal
// picture, else the form's background (the main form's for panel templates). Every
// variant is read, whichever device would choose it.
TEST(SkinLook, EveryTextHasAContrastOfAtLeastFourAndAHalfToOne) {
  for (const auto& shipped : shipped_skins) {
    const auto source = source_root / "data/skins" / shipped.folder / (shipped.name + ".skinsrc");
    const auto art = app_folder / "skins" / shipped.folder;
    skinc::SkinModel model;
    std::string error;
    ASSERT_TRUE(skinc::parse_skin_source(read_host_file(source), source.string(), art, model, error)) << error;
    std::map<std::uint32_t, platform::Bitmap> bitmaps;
    // Each picture's bitmap is loaded once and cached by its index. A bitmap that fails to load is
    // recorded as a failure and replaced by a 1 × 1 bitmap, so the read below stays in range.
    auto middle_of = [&](const PictureRecord& p) -> std::uint32_t {
      if (!bitmaps.count(p.picture)) {
        auto bitmap = platform::load_bmp_file(art / (narrow(model.pictures[p.picture]) + ".bmp"));
        EXPECT_TRUE(bitmap) << narrow(model.pictures[p.picture]);
        bitmaps.emplace(p.picture, bitmap ? std::move(*bitmap) : platform::Bitmap(1, 1));
      }
      const auto& b = bitmaps.at(p.picture);
      // The sample is the middle of the picture's border rectangle, clamped to the bitmap, with
      // the top byte masked off.
      return b.pixel(std::min((p.border_min.x + p.border_max.x) / 2, b.width() - 1),
                     std::min((p.border_min.y + p.border_max.y) / 2, b.height() - 1)) &
             0xFFFFFF;
    };
    auto colour_of = [](const skinc::PropertySet& set, const WString& name) -> std::uint32_t {
      const auto it = set.colors.find(name);
      // A look with no colour counts as black; the three components are packed as 0xRRGGBB.
      return it == set.colors.end() ? 0 : (it->second[0] << 16) | (it->second[1] << 8) | it->second[2];
    };
    const auto main_form = model.forms.find(u"FormMain");
    // This is null when the skin has no FormMain, and then a form without a background of its own
    // fails the check.
    const skinc::PropertySet* fallback_form = main_form != model.forms.end() ? &main_form->second.properties : nullptr;
    int checked = 0;
    auto check = [&](const std::string& where, const skinc::PropertySet& form, const skinc::PropertySet& control) {
      auto background = [&](const WString& look) -> std::uint32_t {
        if (control.pictures.count(look)) return middle_of(control.pictures.at(look));
        if (control.pictures.count(u"Normal")) return middle_of(control.pictures.at(u"Normal"));
        const skinc::PropertySet* page = form.pictures.count(u"Background") ? &form : fallback_form;
        EXPECT_TRUE(page && page->pictures.count(u"Background")) << where << ": no background to read";
        // With no background at all, the failure is recorded and white is returned, so the
        // contrast can still be computed.
        return page && page->pictures.count(u"Background") ? middle_of(page->pictures.at(u"Background")) : 0xFFFFFF;
      };
      std::vector<WString> looks;
      for (const auto& [look, font] : control.fonts) looks.push_back(look);
      // A label with a Normal font and a Disabled colour but no Disabled font has Disabled checked
      // as a look too. It is measured against the Disabled picture or the fallbacks above.
      if (control.fonts.count(u"Normal") && control.colors.count(u"Disabled") && !control.fonts.count(u"Disabled")) {
        looks.push_back(u"Disabled");
      }
      for (const auto& look : looks) {
        const double ratio = contrast(colour_of(control, look), background(look));
        EXPECT_GE(ratio, 4.5) << shipped.name << " " << where << " " << narrow(look);
        ++checked;
      }
    };
    // Only controls are checked; the forms' own properties serve only as backgrounds.
    for (const auto& [name, form] : model.forms) {
      for (const auto& [control_name, control] : form.controls) {
        check("form " + narrow(name) + " control " + narrow(control_name), form.properties, control.properties);
      }
    }
    // This guards against a skin whose texts all went unseen, which would otherwise pass
    // trivially.
    EXPECT_GT(checked, 0) << shipped.name << ": the texts were found";
  }
}

TEST(SkinCheck, ReportsWhatTheCodeWouldMissOnTheDevice) {
  // The source is built to fail in set ways: an auto-control frmTitle with no control of that
  // name, a panel whose template is missing, and a kind that names an absent kind. panelFile and
  // pbPosition are correct and must not be reported.
  const std::string source = R"(
    version "Cadenzo_1.1"
    design_size 240 320
    font plain = "10 0 0 0 Tahoma"
    kind Bar { KindTrack = "NoThumb" }
    form FormMain {
      Size = 240, 268
      auto frmTitle Auto.Frame
      auto lblOther Caption
      control panelSave { FormTemplate = "NoTemplate" }
      control panelFile { FormTemplate = "PanelFile" }
      control pbPosition { KindScroll = "Bar" }
    }
    form PanelFile { Size = 240, 268 }
  )";
  skinc::SkinModel model;
  std::string error;
  ASSERT_TRUE(skinc::parse_skin_source(source, "faulty", app_folder, model, error)) << error;
  // The model is written to a .skin file first, because the check reads the skin from disk by its
  // path.
  const auto written = skinc::write_skin(model);
  ASSERT_TRUE(written.error.empty()) << written.error;
  const fs::path skin = fs::path(std::getenv("CADENZO_TEST_ROOT")) / "faulty.skin";
  std::ofstream(skin, std::ios::binary)
      .write(reinterpret_cast<const char*>(written.bytes.data()), static_cast<std::streamsize>(written.bytes.size()));

  skinc::CheckRequest request;
  request.skin_path = skin.string();
  request.device = platform::default_profile(platform::DeviceKind::pocket_pc);
  // The comma operator makes this three assignments, giving a device that matches design_size 240
  // × 320.
  request.device.screen_width = 240, request.device.screen_height = 320, request.device.dpi = 96;
  // pbPosition is there and btnGone is not. The two-part path reaches lstFiles through panelFile's
  // template PanelFile, which lacks it.
  ASSERT_TRUE(skinc::parse_requirements("FormMain pbPosition btnGone\nFormMain/panelFile lstFiles\n", "required",
                                        request.required, error))
      << error;
  std::string report;
  EXPECT_EQ(skinc::check_skin(request, report), 1);
  for (const char* expected : {
           "form FormMain: auto-control frmTitle has no control of that name",
           "form FormMain control panelSave: no form NoTemplate fits as its template",
           "kind Bar: KindTrack names the kind NoThumb, which is not there",
           "required FormMain (form FormMain): no control btnGone",
           "required FormMain/panelFile (form PanelFile): no control lstFiles",
       }) {
    EXPECT_NE(report.find(expected), std::string::npos) << expected << "\n" << report;
  }
  EXPECT_EQ(report.find("lblOther"), std::string::npos) << "kinds the form cannot make are skipped";
  EXPECT_EQ(report.find("pbPosition"), std::string::npos) << "KindScroll names a kind that is there";
}

}  // namespace
}  // namespace cadenzo
