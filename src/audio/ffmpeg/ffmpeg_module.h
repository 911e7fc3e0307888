#pragma once
// FFmpeg's module (cadenzo-ffmpeg.so), opened the first time a song or a ring tone
// needs it, once, from whichever thread asks first; a program that never reads an MP4
// nor writes an M4R maps none of FFmpeg's libraries. It is looked for where the
// package installs it, relative to the running binary ("../lib/cadenzo" from "bin"),
// and, for a binary that lies in the build tree (tests, tools), where the build made
// it.
#include <filesystem>
#include <string>

#include "audio/ffmpeg/ffmpeg_interface.h"

namespace cadenzo::ffmpeg {

// The module; nullptr when it is missing or does not load (logged once, with why).
const Module* module();
// The module's file is where module() would look for it; it is not opened (a folder's
// list asks this, and a start maps none of FFmpeg's libraries).
bool module_installed();
// Why module() gave nothing: empty while it was not asked for, or when it loaded.
std::string module_failure();

// Where a binary in `binary_folder` looks for the module first.
std::filesystem::path module_beside(const std::filesystem::path& binary_folder);

struct LoadedModule {
  const Module* module = nullptr;
  std::string failure;  // why there is none
};
// Opens that module file (and keeps it open for the life of the process).
LoadedModule load_module(const std::filesystem::path& file);

}  // namespace cadenzo::ffmpeg
