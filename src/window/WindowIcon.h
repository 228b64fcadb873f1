// The window's icon: the game's desktop icon drawn at build time into
// kWindowIconSize by kWindowIconSize RGBA pixels, top row first.
#pragma once

constexpr int kWindowIconSize = 64;
extern const unsigned char kWindowIconPixels[kWindowIconSize * kWindowIconSize * 4];
