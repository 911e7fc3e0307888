#pragma once
// Finds the installed font file for a face name through fontconfig: "Tahoma" becomes
// the best match fontconfig knows (DejaVu Sans on a Debian desktop without Tahoma).
#include <optional>
#include <string>
#include <string_view>

namespace cadenzo::platform {

struct ResolvedFont {
  std::string file;
  int index = 0;        // face index within the file
  bool bold = false;    // the file's own weight is bold
  bool italic = false;  // the file's own slant is italic or oblique
};

// Safe from any thread. nullopt when fontconfig knows no font at all.
std::optional<ResolvedFont> resolve_font(std::u16string_view face, bool bold, bool italic);

}  // namespace cadenzo::platform
