#pragma once
// A program folder of a test's own. The program keeps its Settings.ini beside itself
// (%app_path%, the folder of the file it was started from), so a test that runs the
// staged build/app/cadenzo would leave its settings, and the folder it was in, to the
// next `scripts/run`. A test runs a copy in a folder of its own instead.
#include <filesystem>

namespace cadenzo::testing_support {

// Makes `folder` a program folder like the staged one: the programs (cadenzo,
// cadenzo-cli) hard-linked in, or copied where the file system will not link (a
// symbolic link would not do: the program finds its folder through the file it was
// started from), the skins, help pages and languages linked, and FFmpeg's module
// where the package places it. Nothing else of the staged folder comes along (not its
// Settings.ini).
void stage_program_folder(const std::filesystem::path& folder);

// This test process's own program folder, staged on first use in the test's world
// (and kept there for the children it starts).
const std::filesystem::path& own_program_folder();

}  // namespace cadenzo::testing_support
