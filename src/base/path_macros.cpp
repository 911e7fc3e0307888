/*
 * Expands a macro at the start of a path into a device path and gives the canonical upper-case
 * form in which paths are compared. The program's own names come from the module file name, split
 * once on first use and cached. "%app_path%" can be redirected by set_app_folder, and the
 * special-folder macros map onto folders of the host.
 */
#include "base/path_macros.h"

#include <array>
#include <mutex>

#include "base/fatal.h"
#include "base/host_path.h"
#include "platform/system/host_folders.h"
#include "platform/system/utf.h"

namespace cadenzo {

namespace {

struct AppNames {
  WString full_name;
  WString path;  // folder, without a trailing separator
  WString name;  // file name with extension
};

const AppNames& app_names() {
  static const AppNames names = [] {
    AppNames n;
    n.full_name = get_app_path();
    // The split is at whichever separator comes last: "C:\a/b\x.exe" gives path "C:\a/b" and name
    // "x.exe"; a name without any separator leaves path empty.
    const size_t backslash = n.full_name.rfind(u'\\');
    const size_t slash = n.full_name.rfind(u'/');
    size_t cut = WString::npos;
    if (backslash != WString::npos) cut = backslash;
    if (slash != WString::npos && (cut == WString::npos || slash > cut)) cut = slash;
    if (cut == WString::npos) {
      n.name = n.full_name;
    } else {
      n.path = n.full_name.substr(0, cut);
      n.name = n.full_name.substr(cut + 1);
    }
    // Installed, the binary and its data live apart; the data is what the program
    // looks for beside itself.
    if (const auto data = platform::installed_data_folder()) n.path = from_host_path(data->string());
    return n;
  }();
  return names;
}

// Guards chosen_folder.
std::mutex chosen_lock;
WString chosen_folder;

WString app_folder() {
  {
    // The lock covers only the read of chosen_folder; app_names() is called after it is released.
    std::lock_guard lock(chosen_lock);
    if (!chosen_folder.empty()) return chosen_folder;
  }
  return app_names().path;
}

enum class Macro { app_full_name, app_path, app_name, special };

struct MacroRow {
  WStringView name;
  Macro kind;
  int folder;
};

constexpr std::array<MacroRow, 9> macros{{
    {u"%app_full_name%", Macro::app_full_name, 0},
    {u"%app_path%", Macro::app_path, 0},
    {u"%app_name%", Macro::app_name, 0},
    {u"%my_documents%", Macro::special, csidl::personal},
    {u"%windows%", Macro::special, csidl::windows},
    {u"%startup%", Macro::special, csidl::startup},
    {u"%programs%", Macro::special, csidl::programs},
    {u"%start_menu%", Macro::special, csidl::start_menu},
    {u"%program_files%", Macro::special, csidl::program_files},
}};

}  // namespace

WString expand_path(WStringView path) {
  WString out;
  size_t rest = 0;
  for (const auto& macro : macros) {
    // Only a macro at the very start counts, and the first matching row is used; with no match
    // `out` stays empty and `rest` stays 0, so the whole path is copied.
    if (path.substr(0, macro.name.size()) != macro.name) continue;
    switch (macro.kind) {
      case Macro::app_full_name: out = app_names().full_name; break;
      case Macro::app_path: out = app_folder(); break;
      case Macro::app_name: out = app_names().name; break;
      case Macro::special: out = special_folder_path(macro.folder); break;
    }
    rest = macro.name.size();
    break;
  }
  // Only the text after the macro has "/" turned into "\": with the folder "\Prog",
  // "%app_path%/lang/a.txt" gives "\Prog\lang\a.txt".
  for (size_t i = rest; i < path.size(); ++i) out.push_back(path[i] == u'/' ? u'\\' : path[i]);
  return out;
}

void set_app_folder(WStringView folder) {
  std::lock_guard lock(chosen_lock);
  chosen_folder = WString(folder);
}

WString canonical_path(WStringView path) {
  WString expanded = expand_path(path);
  // Only one separator is removed, so a path ending in two keeps one of them.
  if (!expanded.empty() && (expanded.back() == u'\\' || expanded.back() == u'/')) expanded.pop_back();
  return to_upper(expanded);
}

WString get_app_path() {
  const WString name = from_host_path(platform::module_file_name().string());
  if (name.size() > 1023) report_fatal(u"get_app_path()", u"path is more then MAX_PATH long");
  return name;
}

WString special_folder_path(int folder) {
  std::filesystem::path host;
  switch (folder) {
    case csidl::personal: host = platform::documents_folder(); break;
    case csidl::windows: host = platform::data_folder(); break;
    // "%windows%" is the data folder itself; the other shell folders except My Documents are fixed
    // subfolders of it.
    case csidl::startup: host = platform::data_folder() / "Startup"; break;
    case csidl::programs: host = platform::data_folder() / "Programs"; break;
    case csidl::start_menu: host = platform::data_folder() / "Start Menu"; break;
    case csidl::program_files: host = platform::data_folder() / "Program Files"; break;
    default: return {};
  }
  return from_host_path(host.string());
}

}  // namespace cadenzo
