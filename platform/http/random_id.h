#pragma once
// Random 128-bit ids from the operating system, for names that must not
// collide (download files).

#include <array>
#include <cstdint>
#include <string>

namespace plat {

using RandomId = std::array<uint8_t, 16>;

// Fills *out with 16 bytes from getrandom (or /dev/urandom where getrandom is
// missing), marked as a version-4 UUID. False when the OS gave no randomness.
bool NewRandomId(RandomId* out);

// Lower-case "xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx".
std::string FormatRandomId(const RandomId& id);

}  // namespace plat
