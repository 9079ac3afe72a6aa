#pragma once

// The fixed key every package file is enciphered under. Changing it makes every package file
// written before unreadable.
inline constexpr char PackageKey[] = "KQPL47TRWZNM2VX";
