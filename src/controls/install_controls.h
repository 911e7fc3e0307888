#pragma once
// Gives the form layer what the controls layer supplies: the factory of automatic
// controls and the menu managers (with the program's menu-bar templates they build
// from). The program calls it once at start-up, tests before
// they build forms; calling it again changes nothing. UI thread.
namespace cadenzo {

void install_controls();

}  // namespace cadenzo
