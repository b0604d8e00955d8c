#pragma once

#include <QRect>
#include <optional>
#include <span>

#include "vcl/colors.h"

namespace vcl {

// A font as a form description gives it: a face name (UTF-8, resolved through the font
// substitutes), a character height in pixels, a weight and a colour.
struct TFontDescription {
  const char* Name;
  int Height;
  bool Bold;
  TColor Color;
};

enum class TControlKind {
  PaintBox,
  Label,
  Image,
  Panel,
  RadioGroup,
  BitBtn,
  Edit,
  Memo,
  StaticText,
  CheckBox,
};

enum class TAlignment { LeftJustify, Center };

// One control of a form description. Settings that a kind does not have are left at their
// defaults. Events name a method of the form, resolved when the form is created.
struct TControlDescription {
  const char* Name;
  TControlKind Kind;
  QRect Bounds;                                         // in the parent's client area
  const char* Parent = nullptr;                         // nullptr: the form
  const char* Caption = "";                             // text, or caption of a panel or group
  std::optional<TFontDescription> Font = std::nullopt;  // none: the parent's font
  std::optional<TColor> Color = std::nullopt;  // none: the parent's (system colours for edits)
  int TabOrder = -1;                           // negative: takes no focus by Tab
  bool AutoSize = false;  // labels and static texts: fitted to the text, keeping Left, Top
  TAlignment Alignment = TAlignment::LeftJustify;
  bool SunkenBorder = false;      // static text
  bool RaisedBevels = false;      // panel: raised outer and inner bevel
  const char* Picture = nullptr;  // file in the form's pictures: an image's bitmap, a glyph strip
  int NumGlyphs = 1;              // glyphs side by side in a button's strip: normal, disabled
  bool Default = false;           // button pressed by Enter wherever the focus is not taking it
  bool Checked = false;           // check box
  const char* Items = nullptr;    // radio group: the items, one per line
  int ItemIndex = -1;             // radio group: the selected item
  bool ScrollBars = false;        // memo: both scroll bars
  const char* OnPaint = nullptr;  // paint box
  const char* OnClick = nullptr;  // button
};

// A whole window. Left, Top, Width and Height are the outer frame; the client area that the
// controls are placed in is ClientWidth × ClientHeight.
struct TFormDescription {
  const char* Name;
  const char* Caption;
  int Left;
  int Top;
  int Width;
  int Height;
  int ClientWidth;
  int ClientHeight;
  TColor Color;
  TFontDescription Font;
  const char* OnCreate = nullptr;
  const char* Pictures = "";  // folder (or resource prefix) that the controls' pictures are in
  std::span<const TControlDescription> Controls;
};

}  // namespace vcl
