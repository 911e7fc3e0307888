#pragma once
// What kind of handheld this is. Each answer is computed once per process.
namespace cadenzo {

// True on a Smartphone (its platform type text is "smartphone" in any case).
bool static_capability_is_smartphone();
// True on a Smartphone, and on any device whose OS major version is above 4.
bool static_capability_has_soft_keys();

}  // namespace cadenzo
