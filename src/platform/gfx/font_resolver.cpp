/*
 * Turns a face name and style into a font file through fontconfig. One mutex serialises every
 * call, and fontconfig is started on the first call. A name that yields no file falls back to
 * DejaVu Sans.
 */
#include "platform/gfx/font_resolver.h"

#include <fontconfig/fontconfig.h>

#include <cstdlib>
#include <mutex>

#include "platform/system/utf.h"

namespace cadenzo::platform {

namespace {

// Guards fontconfig's configuration, which is not safe to share between threads.
std::mutex fontconfig_mutex;

std::optional<ResolvedFont> match(const std::string& family, bool bold, bool italic) {
  FcPattern* pattern = FcPatternCreate();
  if (!pattern) return std::nullopt;
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
  // Configuration and default substitution fill in the pattern before matching, as FcFontMatch
  // expects.
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* found = FcFontMatch(nullptr, pattern, &result);
  FcPatternDestroy(pattern);
  // Fontconfig returns its closest match, so the style actually found is read back below rather
  // than assumed.
  if (!found) return std::nullopt;
  std::optional<ResolvedFont> resolved;
  FcChar8* file = nullptr;
  if (FcPatternGetString(found, FC_FILE, 0, &file) == FcResultMatch && file) {
    ResolvedFont font;
    font.file = reinterpret_cast<const char*>(file);
    // The face's index within the file, for files that hold more than one face.
    FcPatternGetInteger(found, FC_INDEX, 0, &font.index);
    int weight = FC_WEIGHT_REGULAR, slant = FC_SLANT_ROMAN;
    FcPatternGetInteger(found, FC_WEIGHT, 0, &weight);
    FcPatternGetInteger(found, FC_SLANT, 0, &slant);
    // These flags tell the caller which styles the file really has, so it can synthesise the rest.
    font.bold = weight >= FC_WEIGHT_DEMIBOLD;
    font.italic = slant != FC_SLANT_ROMAN;
    resolved = font;
  }
  FcPatternDestroy(found);
  return resolved;
}

}  // namespace

std::optional<ResolvedFont> resolve_font(std::u16string_view face, bool bold, bool italic) {
  std::lock_guard lock(fontconfig_mutex);
  // Runs once, under the lock, so FcInit is never called concurrently.
  static const bool ready = [] {
    if (!FcInit()) return false;
    std::atexit(FcFini);  // gives back fontconfig's configuration and caches at exit
    return true;
  }();
  if (!ready) return std::nullopt;
  // An empty name asks for the generic sans-serif family.
  auto resolved = match(face.empty() ? std::string("sans-serif") : utf16_to_utf8(face), bold, italic);
  if (!resolved) resolved = match("DejaVu Sans", bold, italic);
  return resolved;
}

}  // namespace cadenzo::platform
