// Songs opened from outside the program: dropped on the screen (the drop handler the
// main form installs, reached through the headless screen as SDL's drop would reach
// it) or named on the command line. Each opens in its folder, selected, and the song
// plays after the start delay; what cannot be opened is reported; a request made
// while a dialog is open waits for the main form.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

#include "audio/readers/media_file.h"
#include "audio/support/fixtures.h"
#include "audio/support/hostile_files.h"
#include "base/command_line.h"
#include "base/registry_access.h"
#include "platform/system/utf.h"
#include "platform/window/message_queue.h"
#include "platform/window/messages.h"
#include "support/test_files.h"
#include "workflow/dialogs/form_report.h"
#include "workflow/main_form/form_main.h"
#include "workflow/support/shipped_forms.h"

namespace cadenzo::testing_forms {
namespace {

namespace fs = std::filesystem;
using testing_support::quoted;

std::string drop(const fs::path& path) { return "drop " + quoted(path.string()) + "\nwait 0.4\n"; }

class OpenFromOutside : public ShippedForms {
 protected:
  void SetUp() override {
    ShippedForms::SetUp();
    folder = fs::path(test::fixture_folder()) / "open from outside";
    fs::create_directories(folder);
    const test::Tone tone{2, 16, 22050, 4.0, 0.5, 440};
    for (const char* name : {"first song.wav", "second.wav"}) {
      test::write_file((folder / name).string(), test::wav_bytes(tone, test::synthesize(tone)));
    }
    main = std::make_unique<FormMain>(*skin);
    main->open_folder(test::device(test::fixture_folder()));
  }
  void TearDown() override {
    main.reset();
    ShippedForms::TearDown();
  }
  WString device(const fs::path& path) const { return test::device(path.string()); }

  fs::path folder;
  std::unique_ptr<FormMain> main;
};

TEST_F(OpenFromOutside, ADroppedSongOpensSelectedInItsFolderAndPlaysAfterTheDelay) {
  const fs::path song = folder / "first song.wav";
  EXPECT_EQ(run_modal(*main,
                      "wait form FormMain\n"
                      "drop " +
                          quoted(song.string()) +
                          "\n"
                          "wait control frmStart visible 3\n"
                          "wait position 0\n"),  // until the song plays at all
            "");
  EXPECT_EQ(main->current_folder(), device(folder));
  EXPECT_EQ(main->selected_path(), device(song));
  EXPECT_TRUE(main->panels().is_shown(MainPanel::listen_start));
  EXPECT_TRUE(main->preview().is_open()) << "the song plays after the start delay";
  EXPECT_TRUE(boxes.empty());
}

TEST_F(OpenFromOutside, ASongNamedOnTheCommandLineOpensOnceTheFormRuns) {
  EXPECT_FALSE(main->open_request().take_command_line(u"%CommandLineEmpty%"));
  EXPECT_FALSE(main->open_request().take_command_line(u""));
  const fs::path song = folder / "second.wav";
  EXPECT_TRUE(main->open_request().take_command_line(join_command_line({device(song), u"\\ignored.wav"})));
  EXPECT_TRUE(main->panels().is_shown(MainPanel::file)) << "nothing opens before the form runs";
  EXPECT_EQ(run_modal(*main, "wait form FormMain\nwait control frmStart visible 3\n"), "");
  EXPECT_EQ(main->selected_path(), device(song));
}

// Answered at once by the test's message boxes; the form stays on its file panel.
TEST_F(OpenFromOutside, WhatCannotBeOpenedIsReportedAndAFolderIsShown) {
  const fs::path missing = folder / "gone.mp3";
  const fs::path unlisted = folder / "notes.txt";
  const fs::path broken = folder / "broken.mp3";
  test::write_file(unlisted.string(), {'h', 'i'});
  test::write_file(broken.string(), {'n', 'o', 't', ' ', 's', 'o', 'u', 'n', 'd'});
  // Files a reader accepts that hold no sound at all.
  const fs::path empty = folder / "empty.wav";
  const fs::path header_only = folder / "header only.wav";
  test::write_file(empty.string(), {});
  const test::Tone silence{1, 16, 22050, 0.0};
  test::write_file(header_only.string(), test::wav_bytes(silence, {}));
  const fs::path inner = folder / "inner";
  fs::create_directories(inner);
  EXPECT_EQ(run_modal(*main, "wait form FormMain\n" + drop(missing) + drop(unlisted) + drop(broken) + drop(empty) +
                                 drop(header_only) + drop(inner)),
            "");
  const WString cannot_play = skin->translate(u"Invalid_media_type", u"");
  ASSERT_EQ(boxes.size(), 5u);
  EXPECT_EQ(boxes[0].text, u"This file cannot be found:\ngone.mp3\n" + platform::utf8_to_utf16(folder.string()));
  for (std::size_t b = 1; b < boxes.size(); ++b) EXPECT_EQ(boxes[b].text, cannot_play) << b;
  EXPECT_TRUE(main->panels().is_shown(MainPanel::file));
  EXPECT_EQ(main->current_folder(), device(inner));
  EXPECT_FALSE(main->preview().is_open());
}

// Songs of a kind the program knows whose headers or contents cannot be right: each is
// reported as damaged, and none crashes the program (a Vorbis setup header libvorbis
// cannot build once ended it with SIGFPE, a FLAC claiming 2^36 samples with bad_alloc).
TEST_F(OpenFromOutside, ADamagedSongIsReportedAsDamaged) {
  const test::Tone tone{1, 16, 22050, 1.0, 0.5, 440};
  std::vector<std::uint8_t> wav = test::wav_bytes(tone, test::synthesize(tone));
  std::fill(wav.begin() + 24, wav.begin() + 28, 0);  // 0 Hz
  const fs::path rate0 = folder / "rate0.wav";
  test::write_file(rate0.string(), wav);
  const std::string flac = test::encoded_with("damaged.flac", tone, {"flac", "-s", "-f", "IN", "-o", "OUT"});
  const fs::path huge = folder / "huge.flac";
  fs::copy_file(test::flac_claiming(flac, "huge.flac", 1, (std::uint64_t{1} << 36) - 1), huge,
                fs::copy_options::overwrite_existing);
  // The first setup header mutant the Vorbis reader refuses.
  const std::vector<std::uint8_t> ogg = test::read_file(test::ogg_file("damaged.ogg", tone));
  const fs::path mutant = folder / "mutant.ogg";
  for (std::uint32_t seed = 1; seed < 100; ++seed) {
    test::write_file(mutant.string(), test::vorbis_setup_mutant(ogg, seed));
    OpenFailure failure = OpenFailure::none;
    if (!open_media_file(device(mutant), &failure) && failure == OpenFailure::damaged) break;
  }
  EXPECT_EQ(run_modal(*main, "wait form FormMain\n" + drop(rate0) + drop(huge) + drop(mutant)), "");
  const WString damaged = skin->translate(u"Damaged_file", u"");
  EXPECT_FALSE(damaged.empty());
  ASSERT_EQ(boxes.size(), 3u);
  for (const auto& box : boxes) EXPECT_EQ(box.text, damaged);
  EXPECT_TRUE(main->panels().is_shown(MainPanel::file));
}

// The newest of the songs dropped while a dialog was open opens once the main form
// runs again, not before.
TEST_F(OpenFromOutside, SongsDroppedDuringADialogWaitForTheMainForm) {
  const fs::path song = folder / "second.wav";
  const std::string failure =
      run_while("wait form FormReport\n" + drop(folder / "first song.wav") + drop(song) + "wait form FormReport\n" +
                    press("btnOk") + "wait form FormMain\nwait control frmStart visible 3\n",
                [&] {
                  show_report(main.get(), *skin, u"Busy");
                  EXPECT_TRUE(main->open_request().waiting());
                  EXPECT_NE(main->current_folder(), device(folder)) << "nothing opened under the dialog";
                  main->do_modal();
                });
  EXPECT_EQ(failure, "");
  EXPECT_EQ(main->selected_path(), device(song));
  EXPECT_FALSE(main->open_request().waiting());
}

// A song is dropped while the one chosen before is still being opened (an opener that
// takes its time stands for a large or slow file): the dropped song wins once the other
// is done, and the other's late arrival does not bring it back.
TEST_F(OpenFromOutside, ASongDroppedWhileTheChosenOneStillOpensFollowsIt) {
  const fs::path slow = folder / "first song.wav";
  const fs::path song = folder / "second.wav";
  main.reset();  // its drop handler goes before the new form's comes
  main = std::make_unique<FormMain>(*skin, [&](const WString& path, OpenFailure& failure) {
    if (path == device(slow)) std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    return open_media_file(path, &failure);
  });
  main->open_folder(device(folder));
  main->select_path(device(slow));
  ASSERT_EQ(main->selected_path(), device(slow));
  EXPECT_EQ(run_modal(*main, "wait form FormMain\npress control Select\n" + drop(song) +
                                 "wait 1.5\nwait control frmStart visible 3\nwait 0.5\n"),
            "");
  EXPECT_EQ(main->selected_path(), device(song));
  EXPECT_TRUE(main->panels().is_shown(MainPanel::listen_start));
  EXPECT_TRUE(boxes.empty());
}

// A second copy hands its song over while the user is in a dialog: the main form comes
// forward for it, but the dialog stays in front of it, where the user's taps reach it.
TEST_F(OpenFromOutside, AHandOverDuringADialogLeavesTheDialogInFront) {
  const fs::path song = folder / "second.wav";
  const WString line = join_command_line({device(song)});
  const platform::CopyData data{0, static_cast<std::uint32_t>(2 * line.size()), line.data()};
  const std::string failure = run_while(
      "wait form FormReport\nwait 0.3\n" + press("btnOk") + "wait form FormMain\nwait control frmStart visible 3\n",
      [&] {
        platform::post_message(main->window(), platform::msg::copy_data, 0, reinterpret_cast<platform::LParam>(&data));
        show_report(main.get(), *skin, u"Busy");
        main->do_modal();
      });
  EXPECT_EQ(failure, "");
  EXPECT_EQ(main->selected_path(), device(song));
}

// Opens `song` by a drop and catches a fragment of it: the save panel shows.
std::string mark_fragment(const fs::path& song) {
  return "wait form FormMain\n"
         "drop " +
         quoted(song.string()) +
         "\n"
         "wait control btnStart visible 3\nwait settled\n"
         "wait position 0.3\n"
         "press control btnStart\n"
         "wait control btnFinish visible\nwait settled\n"
         "wait position 1.5\n"
         "press control btnFinish\n"
         "wait control chkPlay visible\nwait settled\n";
}

// A song handed over while a fragment is marked asks, as Esc does, before the fragment
// goes: No keeps the fragment, its panel and the list; Yes opens the song.
// One case a test: a form of the test's own runs one script to its end.
class HandOverWhileMarked : public OpenFromOutside, public testing::WithParamInterface<int> {};

TEST_P(HandOverWhileMarked, AsksFirst) {
  reg_write_dword(program_registry_key, u"Log", 1);
  const fs::path first = folder / "first song.wav";
  const fs::path second = folder / "second.wav";
  struct Case {
    const char* what;
    const char* to_the_panel;  // from the save panel
    const char* answer;
    const char* panel_control;  // shown afterwards
  } cases[] = {
      {"No on the save panel keeps the fragment", "", "btnNo", "chkPlay"},
      {"No while fine-tuning keeps the fragment", "press control btnExact\nwait control btnRightStart visible\n",
       "btnNo", "btnRightStart"},
      {"Yes opens the song", "", "btnYes", "frmStart"},
  };
  {
    const auto& c = cases[GetParam()];
    SCOPED_TRACE(c.what);
    main.reset();  // its drop handler goes before the new form's comes
    main = std::make_unique<FormMain>(*skin);
    const std::string question = std::string(
                                     "wait form FormYesNo\n"
                                     "expect text frmReport \"Discard the marked ringtone?\"\n") +
                                 // The Smartphone's Yes and No are soft keys, no control to focus.
                                 (is_smartphone_device() ? "" : "expect control btnNo focused\n");
    EXPECT_EQ(
        run_modal(*main, mark_fragment(first) + c.to_the_panel + "drop " + quoted(second.string()) + "\n" + question +
                             press(c.answer) + "wait form FormMain\nwait control " + c.panel_control + " visible 3\n"),
        "");
    const bool opened = std::string(c.answer) == "btnYes";
    EXPECT_EQ(main->selected_path(), device(opened ? second : first));
    EXPECT_EQ(main->current_folder(), device(folder));
    EXPECT_EQ(main->fragment().has_left(), !opened) << "the fragment was kept, or a new song starts afresh";
    EXPECT_TRUE(boxes.empty());
  }
}

// What cannot be opened is refused before anything else happens: on the file panel and
// with a fragment marked alike, the list keeps its folder and its selection, the panel
// and the fragment stay, and nobody is asked to discard anything.
class RefusedHandOver : public OpenFromOutside, public testing::WithParamInterface<int> {};

TEST_P(RefusedHandOver, ChangesNothing) {
  reg_write_dword(program_registry_key, u"Log", 1);
  const fs::path first = folder / "first song.wav";
  struct Start {
    const char* what;
    bool marked;
    const char* panel_control;
  } starts[] = {{"on the file panel", false, "lstFiles"}, {"with a fragment marked", true, "chkPlay"}};
  {
    const auto& start = starts[GetParam()];
    SCOPED_TRACE(start.what);
    // A folder of its own for each start: the log lines waited on name the files.
    const fs::path other = folder / (std::string("refused ") + (start.marked ? "marked" : "listed"));
    fs::create_directories(other);
    test::write_file((other / "notes.txt").string(), {'n', 'o', 't', 'e'});
    test::write_file((other / "broken.mp3").string(), {'n', 'o', 't', ' ', 's', 'o', 'u', 'n', 'd'});
    const test::Tone tone{1, 16, 22050, 1.0, 0.5, 440};
    std::vector<std::uint8_t> wav = test::wav_bytes(tone, test::synthesize(tone));
    std::fill(wav.begin() + 24, wav.begin() + 28, 0);  // 0 Hz
    test::write_file((other / "rate0.wav").string(), wav);
    const struct Refused {
      fs::path file;
      const char* log;      // the line that says it was refused
      const char16_t* box;  // the language text of the report
    } refused[] = {
        {other / "gone.wav", "OpenRequest::open not found path=", u"File_not_found"},
        {other / "notes.txt", "OpenRequest::open Invalid_media_type path=", u"Invalid_media_type"},
        {other / "broken.mp3", "FormMain::report_unplayable Invalid_media_type path=", u"Invalid_media_type"},
        {other / "rate0.wav", "FormMain::report_unplayable Damaged_file path=", u"Damaged_file"},
    };
    main.reset();
    main = std::make_unique<FormMain>(*skin);
    main->open_folder(device(folder));
    main->select_path(device(first));
    boxes.clear();
    std::string script = start.marked ? mark_fragment(first) : "wait form FormMain\n";
    for (const auto& r : refused) {
      script += "drop " + quoted(r.file.string()) + "\nwait log " +
                quoted(r.log + platform::utf16_to_utf8(device(r.file))) + "\nexpect control " + start.panel_control +
                " visible\n";
    }
    // The list as it was: the song the user chose, not one of the refused.
    if (!start.marked) script += "expect text lstFiles \"first song.wav\"\n";
    EXPECT_EQ(run_modal(*main, script), "");
    EXPECT_EQ(main->current_folder(), device(folder));
    EXPECT_EQ(main->selected_path(), device(first));
    EXPECT_EQ(main->fragment().has_left(), start.marked);
    ASSERT_EQ(boxes.size(), std::size(refused));
    for (std::size_t i = 0; i < boxes.size(); ++i) {
      EXPECT_EQ(boxes[i].text.rfind(skin->translate(refused[i].box, u""), 0), 0u) << refused[i].file;
    }
  }
}

// No on the save panel, No while fine-tuning, Yes.
INSTANTIATE_TEST_SUITE_P(Answers, HandOverWhileMarked, testing::Range(0, 3));
// On the file panel, with a fragment marked.
INSTANTIATE_TEST_SUITE_P(Starts, RefusedHandOver, testing::Range(0, 2));

}  // namespace
}  // namespace cadenzo::testing_forms
