/*
 * Shared fixtures for the skin tests: an in-memory skin model, the path and folder of the compiled
 * test skin, and a way to make this process act as a chosen device. The model has a main form with
 * one auto-control and three identical buttons that each carry one property of every type, an
 * empty second form, and two kinds. Tests take the model by value and change their own copy.
 */
#include "skin/skin_test_support.h"

#include "base/host_path.h"

namespace cadenzo::testing_support {

skinc::SkinModel small_skin_model() {
  skinc::SkinModel model;
  model.version = u"Cadenzo_1.1";
  model.design_sizes[0] = {240, 320};
  model.pictures = {u"art/button"};
  model.fonts = {u"12 0 0 0 Tahoma"};
  skinc::SkinFormModel main;
  main.name = u"frmMain";
  main.properties.points[u"Size"] = {240, 268};
  main.properties.strings[u"Devices"] = u"P";
  main.properties.integers[u"StartPosition"] = 3;
  main.auto_controls = {{u"lblCaption", u"Caption"}};
  // Each button has the same properties, so a test can use any one of them. Each button is keyed
  // by its name in main.controls, so all three stay.
  for (const char16_t* name : {u"btnA", u"btnB", u"btnC"}) {
    skinc::SkinNodeModel control{name, {}};
    control.properties.integers[u"TabOrder"] = 1;
    control.properties.integers[u"ZOrder"] = 2;
    control.properties.points[u"Position"] = {1, -2};
    control.properties.strings[u"Text"] = u"label";
    control.properties.colors[u"Color"] = {1, 2, 3, 4};
    // Picture index 0 and font index 0 refer to the single entries in model.pictures and
    // model.fonts.
    control.properties.pictures[u"Normal"] = PictureRecord{{0, 0}, {4, 4}, {12, 12}, {16, 16}, 0, true};
    control.properties.fonts[u"Font"] = 0;
    main.controls[control.name] = control;
  }
  // forms accepts two entries with the same name: ADumpOfTwoFormsOfOneNameBuildsAgain adds a
  // second frmOther and counts two. So emplace adds an entry here and never replaces one.
  model.forms.emplace(main.name, main);
  skinc::SkinFormModel other;
  other.name = u"frmOther";
  model.forms.emplace(other.name, other);
  model.kinds[u"Caption"] = {u"Caption", {}};
  // Only Caption gets a property, a Height of 20. ScrollBar stays empty.
  model.kinds[u"Caption"].properties.integers[u"Height"] = 20;
  model.kinds[u"ScrollBar"] = {u"ScrollBar", {}};
  return model;
}

// CADENZO_SKIN_TEST_DATA is defined by the build when this file is compiled.
std::string test_skin_folder() { return CADENZO_SKIN_TEST_DATA; }

WString test_skin_path() { return from_host_path(test_skin_folder() + "/test.skin"); }

// The profile starts from the defaults for the device kind, so only screen size and dpi change.
// The result applies to the whole process, not to one test.
void use_device(platform::DeviceKind kind, int width, int height, int dpi) {
  auto profile = platform::default_profile(kind);
  profile.screen_width = width;
  profile.screen_height = height;
  profile.dpi = dpi;
  platform::set_device_profile(profile);
}

}  // namespace cadenzo::testing_support
