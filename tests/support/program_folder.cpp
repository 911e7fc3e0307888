#include "support/program_folder.h"

#include <cstdlib>

#include "audio/ffmpeg/ffmpeg_module.h"

namespace cadenzo::testing_support {

namespace fs = std::filesystem;

namespace {

void link_or_copy(const fs::path& from, const fs::path& to) {
  std::error_code error;
  fs::create_hard_link(from, to, error);
  if (error) fs::copy_file(from, to, fs::copy_options::overwrite_existing);
}

}  // namespace

void stage_program_folder(const fs::path& folder) {
  const fs::path built = CADENZO_APP_DIR;
  fs::create_directories(folder);
  for (const auto& entry : fs::directory_iterator(built)) {
    const fs::path item = entry.path().filename();
    if (item == "cadenzo" || item == "cadenzo-cli") {
      link_or_copy(entry.path(), folder / item);
    } else if (item == "skins" || item == "help" || item.extension() == ".lng") {
      fs::create_symlink(entry.path(), folder / item);
    }
  }
  // Beside the binaries, as the package places it: a program outside the build tree
  // finds it nowhere else.
  const fs::path module = ffmpeg::module_beside(folder);
  fs::create_directories(module.parent_path());
  fs::create_symlink(ffmpeg::module_beside(built), module);
}

const fs::path& own_program_folder() {
  static const fs::path folder = [] {
    const fs::path own = fs::path(std::getenv("CADENZO_TEST_ROOT")) / "program" / "app";
    // A child test process of the same world finds it staged already.
    if (!fs::exists(own / "cadenzo")) stage_program_folder(own);
    return own;
  }();
  return folder;
}

}  // namespace cadenzo::testing_support
