// The hand-over between real processes: a running copy (instance_peer) and the
// program itself started a second time.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <thread>

#include "base/command_line.h"
#include "base/host_path.h"
#include "platform/system/host_folders.h"
#include "platform/system/utf.h"
#include "support/child_process.h"
#include "support/host_file.h"
#include "support/silent_copy.h"

namespace cadenzo {
namespace {

using testing_support::app_binary;
using testing_support::ChildProcess;
using testing_support::read_host_file;
using testing_support::run_process;
using testing_support::wait_for_file;

// The helper program built beside the tests; each test starts it in one of its modes.
std::string peer() { return std::string(CADENZO_TEST_BINARY_DIR) + "/instance_peer"; }

// Every test gets its own empty folder, where the peer drops its marker files.
class SingleInstance : public testing::Test {
 protected:
  void SetUp() override {
    dir = std::string(std::getenv("CADENZO_TEST_ROOT")) + "/peer";
    // Fresh for each test: a "ready" left by an earlier peer would be taken for this one's.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
  }
  std::string dir;
};

// With no arguments, the second copy still hands over a text and exits 0. The peer writes the id,
// the byte size and the text: "%CommandLineEmpty%" is 18 UTF-16 units, so 36 bytes, with id 0.
TEST_F(SingleInstance, AnEmptyCommandLineArrivesAsTheMarkerText) {
  ChildProcess running(peer(), {"serve", dir});
  ASSERT_TRUE(wait_for_file(dir + "/ready"));
  const auto second = run_process(app_binary("cadenzo"), {});
  EXPECT_EQ(second.exit_code, 0) << second.err;
  EXPECT_EQ(read_host_file(dir + "/received"), "0 36 %CommandLineEmpty%");
  EXPECT_TRUE(std::filesystem::exists(dir + "/handed-over")) << "the running copy is asked to come forward";
  EXPECT_EQ(running.wait(), 0);
}

// The peer holds the start-up lock for 700 ms before its window exists. A second copy started in
// that time must wait rather than start on its own, so it takes at least 0.4 s.
TEST_F(SingleInstance, ASecondCopyStartedDuringStartUpWaitsThenHandsOver) {
  ChildProcess running(peer(), {"serve", dir, "700"});
  ASSERT_TRUE(wait_for_file(dir + "/locked"));
  // The device option is used and dropped; only the two songs are passed on.
  const auto second = run_process(app_binary("cadenzo"), {"--device=pocketpc", "song.mp3", "two words"});
  EXPECT_EQ(second.exit_code, 0) << second.err;
  EXPECT_GE(second.seconds, 0.4) << "it waited for the start-up lock";
  EXPECT_TRUE(std::filesystem::exists(dir + "/ready"));
  // The songs travel as absolute device paths: the running copy has a working folder of its own.
  const WString here = from_host_path(std::filesystem::current_path().string());
  // The expected text joins both songs as absolute paths in device form, and its size in bytes is
  // twice its UTF-16 length.
  const std::string text = platform::utf16_to_utf8(join_command_line({here + u"\\song.mp3", here + u"\\two words"}));
  EXPECT_EQ(read_host_file(dir + "/received"),
            "0 " + std::to_string(2 * platform::utf8_to_utf16(text).size()) + " " + text)
      << "device options are not part of the command line";
  EXPECT_EQ(running.wait(), 0);
}

// The peer shows only a dialog with the program's caption. The second copy cannot hand over its
// command line, so it fails with 75, but the dialog is still brought to the front.
TEST_F(SingleInstance, ARunningCopyShowingOnlyItsDialogIsBroughtForwardButTakesNothing) {
  ChildProcess running(peer(), {"dialog", dir});
  ASSERT_TRUE(wait_for_file(dir + "/ready"));
  const auto second = run_process(app_binary("cadenzo"), {"ignored"});
  EXPECT_EQ(second.exit_code, 75) << "no window took the command line: " << second.err;
  EXPECT_NE(second.err.find("does not answer"), std::string::npos) << second.err;
  EXPECT_TRUE(wait_for_file(dir + "/foreground", 5000));
  EXPECT_EQ(running.wait(), 0);
}

TEST_F(SingleInstance, ARunningCopyThatDoesNotTakeTheCommandLineIsNoHandOver) {
  struct Running {
    const char* what;
    std::vector<std::string> peer_args;
  };
  const std::vector<Running> cases{
      {"its window refuses the text", {"refuse", dir}},
      {"its window is busy for longer than the decision takes", {"stall", dir, "9000"}},
  };
  for (const Running& c : cases) {
    SCOPED_TRACE(c.what);
    // The previous peer's ready file is removed so the wait below only succeeds for the new one.
    std::filesystem::remove(dir + "/ready");
    ChildProcess running(peer(), c.peer_args);
    ASSERT_TRUE(wait_for_file(dir + "/ready"));
    const auto second = run_process(app_binary("cadenzo"), {"/not taken"});
    EXPECT_EQ(second.exit_code, 75) << second.err;
    EXPECT_NE(second.err.find("another copy is running but does not answer"), std::string::npos) << second.err;
    // Due after 3 s, well before the busy window is done.
    EXPECT_LT(second.seconds, 8.0);
    EXPECT_EQ(running.wait(), 0);
  }
}

// Two kinds of dead socket are tried: one that never answers and one that never accepts. Six of
// them sit beside the peer's socket in the runtime folder, and the second copy must still reach
// the peer within its 30000 limit.
TEST_F(SingleInstance, SilentSocketsBesideTheRunningCopyDoNotKeepTheSongFromIt) {
  using testing_support::SilentCopy;
  for (const auto kind : {SilentCopy::Kind::never_answers, SilentCopy::Kind::never_accepts}) {
    SCOPED_TRACE(kind == SilentCopy::Kind::never_answers ? "never answers" : "never accepts");
    std::filesystem::remove(dir + "/ready");
    std::filesystem::remove(dir + "/received");
    ChildProcess running(peer(), {"serve", dir});
    ASSERT_TRUE(wait_for_file(dir + "/ready"));
    // Several, so that some come before the running copy in whatever order they are found.
    std::vector<std::unique_ptr<SilentCopy>> silent;
    for (int i = 0; i < 6; ++i) {
      silent.push_back(std::make_unique<SilentCopy>(platform::runtime_folder(), kind));
      ASSERT_TRUE(silent.back()->listening());
    }
    const auto second = run_process(app_binary("cadenzo"), {"/past the silent ones"}, 30000);
    EXPECT_EQ(second.exit_code, 0) << second.err;
    EXPECT_NE(read_host_file(dir + "/received").find("past the silent ones"), std::string::npos);
    EXPECT_EQ(running.wait(), 0);
  }
}

// Opens a connection to every running copy's instance socket and says nothing.
std::vector<int> silent_clients() {
  // Only entries named instance-* are used, and only when their path fits into sun_path together
  // with its terminating zero.
  std::vector<int> clients;
  for (const auto& entry : std::filesystem::directory_iterator(platform::runtime_folder())) {
    const std::string path = entry.path().string();
    if (entry.path().filename().string().rfind("instance-", 0) != 0 || path.size() >= sizeof(sockaddr_un::sun_path))
      continue;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The copy includes the terminating zero.
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    // A socket that refuses the connection is closed at once. The caller owns and closes the
    // descriptors that are returned.
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
      clients.push_back(fd);
    } else {
      close(fd);
    }
  }
  return clients;
}

// The silent connection stays open while the second copy starts. It must not have to wait behind
// it, so it finishes in under 10 s and its text arrives.
TEST_F(SingleInstance, ASilentClientOfTheRunningCopyHoldsUpNoStartUp) {
  ChildProcess running(peer(), {"serve", dir});
  ASSERT_TRUE(wait_for_file(dir + "/ready"));
  const auto clients = silent_clients();
  // There is at least the peer's own socket.
  ASSERT_FALSE(clients.empty());
  const auto second = run_process(app_binary("cadenzo"), {"after silence"});
  EXPECT_EQ(second.exit_code, 0) << second.err;
  // Served one after the other, the silent client held every start-up for 30 s.
  EXPECT_LT(second.seconds, 10.0);
  EXPECT_NE(read_host_file(dir + "/received").find("after silence"), std::string::npos);
  EXPECT_EQ(running.wait(), 0);
  for (int fd : clients) close(fd);
}

// One hundred rounds of connections to every socket pile up idle clients. The peer, told to
// collect one text, must still take the second copy's text as a single whole.
TEST_F(SingleInstance, IdleConnectionsFillingTheRunningCopyDoNotSplitIt) {
  ChildProcess running(peer(), {"collect", dir, "1"});
  ASSERT_TRUE(wait_for_file(dir + "/ready"));
  std::vector<int> crowd;
  for (int i = 0; i < 100; ++i) {
    const auto clients = silent_clients();
    crowd.insert(crowd.end(), clients.begin(), clients.end());
  }
  const auto second = run_process(app_binary("cadenzo"), {"/after the crowd"});
  EXPECT_EQ(second.exit_code, 0) << second.err;
  // The received line is the slash turned to a backslash and quoted, while the space-free copy-N
  // lines in the test below are not quoted.
  EXPECT_EQ(read_host_file(dir + "/received"), "\"\\after the crowd\"\n");
  EXPECT_EQ(running.wait(), 0);
  for (int fd : crowd) close(fd);
}

// The peer collects one text and then quits. Its exit 0 at the end shows that "next" still reached
// it after the trickling client was dropped.
TEST_F(SingleInstance, AClientTricklingItsRequestIsDroppedAtTheRequestsDeadline) {
  ChildProcess running(peer(), {"collect", dir, "1"});
  ASSERT_TRUE(wait_for_file(dir + "/ready"));
  const auto clients = silent_clients();
  // Only the peer's socket exists in the runtime folder.
  ASSERT_EQ(clients.size(), 1u);
  // A frame header that promises more, then one byte now and then: each byte comes well
  // within any per-read limit, the whole never.
  const char header[4] = {16, 0, 0, 0};
  ASSERT_EQ(send(clients[0], header, 4, MSG_NOSIGNAL), 4);
  bool dropped = false;
  // The loop sends one byte every 300 ms, 30 times at most, so about 9 s. MSG_NOSIGNAL makes a
  // send on a closed connection fail instead of raising SIGPIPE in the test. A recv of 0 also
  // means the peer has closed.
  for (int i = 0; i < 30 && !dropped; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    char buffer[1];
    dropped = send(clients[0], "x", 1, MSG_NOSIGNAL) != 1 || recv(clients[0], buffer, 1, MSG_DONTWAIT) == 0;
  }
  EXPECT_TRUE(dropped) << "the server still waits after 9 s";
  close(clients[0]);
  EXPECT_EQ(run_process(app_binary("cadenzo"), {"next"}).exit_code, 0);
  EXPECT_EQ(running.wait(), 0);
}

// Twenty-four copies start at the same time, and the peer quits after collecting 24 texts.
TEST_F(SingleInstance, ManyCopiesStartedAtOnceHandOverEveryCommandLine) {
  constexpr int copies = 24;
  ChildProcess running(peer(), {"collect", dir, std::to_string(copies)});
  ASSERT_TRUE(wait_for_file(dir + "/ready"));
  std::vector<std::unique_ptr<ChildProcess>> started;
  for (int i = 0; i < copies; ++i)
    started.push_back(
        std::make_unique<ChildProcess>(app_binary("cadenzo"), std::vector<std::string>{"/copy-" + std::to_string(i)}));
  for (auto& copy : started) EXPECT_EQ(copy->wait(), 0);
  EXPECT_EQ(running.wait(), 0);
  std::multiset<std::string> lines;
  std::istringstream received(read_host_file(dir + "/received"));
  for (std::string line; std::getline(received, line);) lines.insert(line);
  std::multiset<std::string> expected;
  for (int i = 0; i < copies; ++i) expected.insert("\\copy-" + std::to_string(i));
  // The multiset comparison ignores arrival order but catches any text that is lost or doubled;
  // each expected line is a device path with a backslash.
  EXPECT_EQ(lines, expected);
}

TEST_F(SingleInstance, ANewCopyDecidesWithinSecondsWhenTheOthersStallIt) {
  // A copy that never finishes starting: it keeps the start-up lock.
  {
    // The holder takes the lock and keeps it for 20 s, far longer than the second copy may wait.
    ChildProcess holder(peer(), {"hold-lock", dir});
    ASSERT_TRUE(wait_for_file(dir + "/locked"));
    const auto second = run_process(app_binary("cadenzo"), {"waiting"});
    EXPECT_EQ(second.exit_code, 75) << second.err;
    EXPECT_NE(second.err.find("another copy is starting"), std::string::npos) << second.err;
    // The second copy gives up with 75 and says another copy is starting, all in under 8 s.
    EXPECT_LT(second.seconds, 8.0);
  }
  // A socket that takes connections and never answers: a copy that lives but is stuck.
  const pid_t stuck = fork();
  // The child only pauses, so its pid belongs to a live process. The socket named after that pid
  // then looks like a running copy's.
  if (stuck == 0) {
    pause();
    _exit(0);
  }
  ASSERT_GT(stuck, 0);
  const auto path = platform::runtime_folder() / ("instance-" + std::to_string(stuck) + ".sock");
  ASSERT_TRUE(platform::ensure_private_folder(platform::runtime_folder()));
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path.c_str(), path.string().size() + 1);
  const int listener = socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  // The socket listens but never accepts, so connections wait in the backlog without ever getting
  // an answer.
  ASSERT_EQ(listen(listener, 64), 0);
  const auto third = run_process(app_binary("cadenzo"), {"stuck"});
  // Cleanup: close the listener, remove the socket file, kill the paused child and reap it.
  close(listener);
  std::filesystem::remove(path);
  kill(stuck, SIGKILL);
  waitpid(stuck, nullptr, 0);
  EXPECT_EQ(third.exit_code, 75) << third.err;
  EXPECT_NE(third.err.find("does not answer"), std::string::npos) << third.err;
  EXPECT_LT(third.seconds, 8.0);
}

TEST_F(SingleInstance, AloneTheProgramStartsAndWithoutASkinEndsWithTheMessage) {
  // A copy of the program in a folder of its own has no skin beside it.
  const std::string lonely = dir + "/cadenzo";
  // The copy of the binary sits alone in the peer folder, with no skin beside it.
  std::filesystem::copy_file(app_binary("cadenzo"), lonely, std::filesystem::copy_options::overwrite_existing);
  const auto alone = run_process(lonely, {});
  // The start-up fails with exit code 1, and stderr names the skin file and why it could not be
  // opened.
  EXPECT_EQ(alone.exit_code, 1) << "a failed start-up is not a success";
  EXPECT_NE(alone.err.find("The skin could not be loaded:"), std::string::npos) << alone.err;
  EXPECT_NE(alone.err.find("default.skin\nCannot open the file"), std::string::npos) << alone.err;
  // The failed start-up leaves no Settings.ini.tmp behind in the copy's folder.
  EXPECT_FALSE(std::filesystem::exists(dir + "/Settings.ini.tmp"));
}

TEST_F(SingleInstance, BadDeviceOptionsAreRefused) {
  const auto bad = run_process(app_binary("cadenzo"), {"--screen=wide"});
  // A bad device option ends the program with exit code 2 and names the option in the message.
  EXPECT_EQ(bad.exit_code, 2);
  EXPECT_NE(bad.err.find("bad value for screen"), std::string::npos) << bad.err;
}

TEST_F(SingleInstance, ARunningProgramSeesRegistryChangesMadeByTheCommandLineTool) {
  ChildProcess running(peer(), {"watch", dir});
  ASSERT_TRUE(wait_for_file(dir + "/ready"));
  const std::string key = "HKEY_CURRENT_USER\\Software\\XAMO";
  // Log is switched on before Probe is set to 7. The peer logs a line on every tick until it sees
  // Probe, so its log file is written before it quits.
  EXPECT_EQ(run_process(app_binary("cadenzo-cli"), {"reg", "set", key, "Log", "dword", "1"}).exit_code, 0);
  EXPECT_EQ(run_process(app_binary("cadenzo-cli"), {"reg", "set", key, "Probe", "dword", "7"}).exit_code, 0);
  ASSERT_TRUE(wait_for_file(dir + "/seen"));
  EXPECT_EQ(running.wait(), 0);
  // The log switched on while it ran: a log file of its own appeared.
  bool found = false;
  // The peer's log files are looked for in the cadenzo folder under XDG_STATE_HOME, by a name that
  // begins with instance_peer.txt.
  for (const auto& entry :
       std::filesystem::directory_iterator(std::string(std::getenv("XDG_STATE_HOME")) + "/cadenzo")) {
    found |= entry.path().filename().string().rfind("instance_peer.txt", 0) == 0;
  }
  EXPECT_TRUE(found);
}

}  // namespace
}  // namespace cadenzo
