#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <array>

// The program's icon: a thought bubble holding the two bars of a result, above a red and a
// blue stick figure, on a white tile with a navy rim. It is drawn in design units on a square
// of kIconDesign units and scaled to each size.
namespace quillane::pictures {

inline constexpr int kIconDesign = 256;
// The sizes of the PNG icons; the SVG icon serves every other size.
inline constexpr std::array<int, 7> kIconSizes{16, 24, 32, 48, 64, 128, 256};
// The icon's name in the desktop entry and its files' names.
inline constexpr char kIconName[] = "quillane";

// The icon at size x size pixels, with a transparent background.
QImage drawAppIcon(int size);
// The icon as an SVG document.
QByteArray appIconSvg();

// Where each icon lies below a freedesktop icon theme folder such as share/icons/hicolor.
QString iconPngPath(int size);
QString iconSvgPath();

}  // namespace quillane::pictures
