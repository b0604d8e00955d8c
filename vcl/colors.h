#pragma once

#include <QColor>
#include <cstdint>

namespace vcl {

// A colour in the VCL layout 0x00BBGGRR: red in the lowest byte.
using TColor = std::uint32_t;

constexpr TColor RGB(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
  return static_cast<TColor>(red) | (static_cast<TColor>(green) << 8) |
         (static_cast<TColor>(blue) << 16);
}

constexpr TColor clBlack = RGB(0, 0, 0);
constexpr TColor clWhite = RGB(255, 255, 255);
constexpr TColor clRed = RGB(255, 0, 0);
constexpr TColor clBlue = RGB(0, 0, 255);
constexpr TColor clGreen = RGB(0, 128, 0);
constexpr TColor clYellow = RGB(255, 255, 0);
constexpr TColor clGray = RGB(128, 128, 128);
constexpr TColor clNavy = RGB(0, 0, 128);
constexpr TColor clFuchsia = RGB(255, 0, 255);
constexpr TColor clAqua = RGB(0, 255, 255);

// System colours, fixed at the usual Windows defaults so that every run looks the same.
constexpr TColor clBtnFace = RGB(240, 240, 240);
constexpr TColor clWindowText = RGB(0, 0, 0);
constexpr TColor clScrollBar = RGB(200, 200, 200);
constexpr TColor clInfoBk = RGB(255, 255, 225);
constexpr TColor clHighlightText = RGB(255, 255, 255);

QColor ToQColor(TColor color);

}  // namespace vcl
