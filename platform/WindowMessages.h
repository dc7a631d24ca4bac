#pragma once

#include <cstdint>

// The window messages the skinned windows exchange, numbered like the Windows messages they stand for, so
// that command ids with notification codes in the high word keep their meaning.
namespace platform {

using WParam = std::uintptr_t;
using LParam = std::intptr_t;
using LResult = std::intptr_t;

constexpr unsigned WM_CLOSE = 0x0010;
constexpr unsigned WM_PAINT = 0x000F;
constexpr unsigned WM_COMMAND = 0x0111;
constexpr unsigned WM_TIMER = 0x0113;
constexpr unsigned WM_MOUSEMOVE = 0x0200;
constexpr unsigned WM_LBUTTONDOWN = 0x0201;
constexpr unsigned WM_LBUTTONUP = 0x0202;
// Private message: a drawn control tells its partner control that it has been clicked.
constexpr unsigned ControlPartnerMessage = 0x0464;

constexpr WParam MakeWParam(unsigned low, unsigned high) {
    return static_cast<WParam>((low & 0xFFFFu) | ((high & 0xFFFFu) << 16));
}
constexpr LParam MakeLParam(unsigned low, unsigned high) {
    return static_cast<LParam>((low & 0xFFFFu) | ((high & 0xFFFFu) << 16));
}
constexpr unsigned LowWord(std::uintmax_t value) { return static_cast<unsigned>(value & 0xFFFFu); }
constexpr unsigned HighWord(std::uintmax_t value) { return static_cast<unsigned>((value >> 16) & 0xFFFFu); }

// A pointer position travels in an lParam as two signed 16-bit words, x low and y high: while a button is
// held, a pointer left of or above the window must come back negative, not as about 65,500.
constexpr LParam MakePointLParam(int x, int y) {
    return MakeLParam(static_cast<unsigned>(x), static_cast<unsigned>(y));
}
constexpr int PointX(LParam lParam) {
    return static_cast<std::int16_t>(LowWord(static_cast<std::uintmax_t>(lParam)));
}
constexpr int PointY(LParam lParam) {
    return static_cast<std::int16_t>(HighWord(static_cast<std::uintmax_t>(lParam)));
}

}  // namespace platform
