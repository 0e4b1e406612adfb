// The Num Lock and Caps Lock state of the keyboard, where the desktop lets a program read it.
#pragma once

#include <optional>

namespace orvane {

struct LockKeyState
{
    bool numLock = false;
    bool capsLock = false;
};

// The keyboard's lock indicators on X11 (through libX11, loaded on first use); nothing on other
// platforms (offscreen, Wayland) or when the library cannot be loaded.
std::optional<LockKeyState> readLockKeyState();

} // namespace orvane
