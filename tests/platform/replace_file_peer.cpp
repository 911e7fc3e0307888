// A process that replaces a file with "new" while a terminating signal may come (the
// test preloads a rename that meets SIGTERM). With "own-handler" it ends in its own way
// on the signal, as cadenzo-cli does: it notes the signal and carries on. Exit codes:
// 0 interrupted and so reported, 1 replaced, 2 failed for another reason.
#include <signal.h>

#include <cstring>

#include "platform/system/replace_file.h"

int main(int argc, char** argv) {
  if (argc < 3) return 3;
  if (std::strcmp(argv[2], "own-handler") == 0) {
    struct sigaction action {};
    action.sa_handler = [](int) {};
    sigaction(SIGTERM, &action, nullptr);
  }
  cadenzo::platform::ReplaceOptions options;
  options.remove_on_signal = true;
  const auto result = cadenzo::platform::replace_file(argv[1], "new", options);
  if (result) return 1;
  return result.interrupted ? 0 : 2;
}
