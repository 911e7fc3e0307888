/*
 * Loads SDL2 at run time with dlopen and binds each function listed in CADENZO_SDL_FUNCTIONS
 * through dlsym. The result is held in a function-local static, so the library is opened on the
 * first call, and every later call returns the same library or the same error.
 */
#include "platform/backend/sdl/library/sdl_library.h"

#include <dlfcn.h>

namespace cadenzo::platform {
namespace {

struct Opened {
  SdlLibrary library;
  std::string error;
};

Opened open_library() {
  Opened opened;
  void* handle = dlopen("libSDL2-2.0.so.0", RTLD_LAZY | RTLD_GLOBAL);
  if (!handle) {
    const char* why = dlerror();
    opened.error = why ? why : "libSDL2-2.0.so.0 cannot be opened";
    return opened;
  }
// The first missing function names the error, and the binding of the remaining functions still
// goes on.
#define CADENZO_SDL_BIND(name)                                                                        \
  opened.library.name = reinterpret_cast<decltype(opened.library.name)>(dlsym(handle, "SDL_" #name)); \
  if (!opened.library.name && opened.error.empty()) opened.error = "SDL has no SDL_" #name;
  CADENZO_SDL_FUNCTIONS(CADENZO_SDL_BIND)
#undef CADENZO_SDL_BIND
  // Kept open for the life of the program: SDL's threads may outlive any one user.
  return opened;
}

}  // namespace

const SdlLibrary* sdl_library(std::string& error) {
  // Static initialisation runs once, even when the first calls come from several threads.
  static const Opened opened = open_library();
  if (!opened.error.empty()) {
    error = opened.error;
    return nullptr;
  }
  return &opened.library;
}

}  // namespace cadenzo::platform
