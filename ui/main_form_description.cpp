/*
 * Holds the layout of the main window as plain data: fonts first, then the table of controls, then
 * the form that refers to both. Nothing is created here; the window passes the result to the
 * vcl::TForm constructor, finds the controls again by their names and resolves the event names
 * through MethodAddress. Names and handler strings must therefore agree with the window's code,
 * and the compiler does not check that they do. The outer and client sizes must also agree: 883 -
 * 2 * 8 = 867 wide and 688 - 30 - 8 = 650 high.
 */
#include "ui/main_form_description.h"

#include <array>

#include "ui/pictures/pictures.h"

namespace quillane::ui {
namespace {

using vcl::TAlignment;
using vcl::TControlDescription;
using vcl::TControlKind;
using vcl::TFontDescription;

// The letters are full-width and the space is an ordinary one. Retyping the name in plain ASCII
// letters gives a different string, and so a different name to look up. This is the proportional
// face; the one below, without the extra letter, has a fixed pitch.
constexpr char kPGothic[] = "ＭＳ Ｐゴシック";
constexpr char kGothic[] = "ＭＳ ゴシック";
constexpr char kTimes[] = "Times New Roman";

constexpr TFontDescription kWindowFont{kPGothic, 12, false, vcl::clWindowText};
// EvaluationBox leaves its font out of the table, yet its texts appear in this face too, because
// EvaluationFrame sets the canvas font itself before it writes.
constexpr TFontDescription kPanelFont{kTimes, 12, false, vcl::clWindowText};
constexpr TFontDescription kCaptionFont{kPGothic, 13, true, vcl::clNavy};
constexpr TFontDescription kButtonFont{kGothic, 13, true, vcl::clBlack};

// Bounds are left, top, width and height. Image1 covers the right part of WorkBox: it spans x 328
// to 681, within WorkBox's 32 to 682, so both must move together. BitBtn1 and BitBtn2 lie over
// Panel1 but do not name it as parent, so their bounds are on the form's scale. RadioGroup3 does
// name it, and Panel1 stands earlier in the creation order. The array size is fixed at 17: an
// extra entry does not compile, while a removed one leaves an empty description at the end unless
// the size is lowered too.
const std::array<TControlDescription, 17> kControls{{
    {.Name = "LegendBox",
     .Kind = TControlKind::PaintBox,
     .Bounds = {696, 56, 153, 233},
     .Font = kPanelFont,
     .Color = vcl::clWhite,
     .OnPaint = "PaintB1"},
    {.Name = "Label3",
     .Kind = TControlKind::Label,
     .Bounds = {696, 416, 58, 13},
     .Caption = "Iteration",
     .Font = kCaptionFont,
     .Color = vcl::clYellow,
     .AutoSize = true,
     .Alignment = TAlignment::Center},
    {.Name = "Label2",
     .Kind = TControlKind::Label,
     .Bounds = {712, 384, 41, 13},
     .Caption = "Round",
     .Font = kCaptionFont,
     .Color = vcl::clYellow,
     .AutoSize = true,
     .Alignment = TAlignment::Center},
    {.Name = "RecallBox",
     .Kind = TControlKind::PaintBox,
     .Bounds = {408, 392, 220, 220},
     .Font = kPanelFont},
    {.Name = "EvaluationBox", .Kind = TControlKind::PaintBox, .Bounds = {96, 392, 220, 220}},
    {.Name = "WorkBox",
     .Kind = TControlKind::PaintBox,
     .Bounds = {32, 56, 650, 310},
     .Font = kPanelFont,
     .Color = vcl::clWhite},
    {.Name = "Image1",
     .Kind = TControlKind::Image,
     .Bounds = {328, 56, 353, 305},
     .Picture = pictures::kThoughtBubbleFile},
    {.Name = "Panel1",
     .Kind = TControlKind::Panel,
     .Bounds = {648, 592, 209, 41},
     .Color = vcl::clScrollBar,
     .TabOrder = 2,
     .RaisedBevels = true},
    {.Name = "RadioGroup3",
     .Kind = TControlKind::RadioGroup,
     .Bounds = {8, 174, 100, 51},
     .Parent = "Panel1",
     .Caption = "Risk Pref.",
     .Font = kCaptionFont,
     .TabOrder = 0,
     .Items = "Neutral\nAversive",
     .ItemIndex = 1},
    {.Name = "BitBtn1",
     .Kind = TControlKind::BitBtn,
     .Bounds = {664, 600, 75, 25},
     .Caption = "Start",
     .Font = kButtonFont,
     .TabOrder = 0,
     .Picture = pictures::kStartGlyphFile,
     .NumGlyphs = pictures::kGlyphCount,
     .OnClick = "BitBtn1Click"},
    {.Name = "BitBtn2",
     .Kind = TControlKind::BitBtn,
     .Bounds = {760, 600, 75, 24},
     .Caption = "End",
     .Font = kButtonFont,
     .TabOrder = 1,
     .Picture = pictures::kEndGlyphFile,
     .NumGlyphs = pictures::kGlyphCount,
     .Default = true,
     .OnClick = "BitBtn2Click"},
    {.Name = "Edit1", .Kind = TControlKind::Edit, .Bounds = {760, 416, 40, 20}, .TabOrder = 3},
    {.Name = "Edit2", .Kind = TControlKind::Edit, .Bounds = {760, 384, 40, 20}, .TabOrder = 4},
    {.Name = "Memo1",
     .Kind = TControlKind::Memo,
     .Bounds = {648, 440, 209, 129},
     .TabOrder = 5,
     .ScrollBars = true},
    {.Name = "StaticText1",
     .Kind = TControlKind::StaticText,
     .Bounds = {221, 10, 320, 31},
     .Caption = "Quillane",
     .Font = TFontDescription{"Arial Black", 19, false, vcl::clNavy},
     .Color = vcl::clInfoBk,
     .AutoSize = true,
     .SunkenBorder = true},
    {.Name = "StaticText2",
     .Kind = TControlKind::StaticText,
     .Bounds = {710, 8, 88, 23},
     .Caption = "Vantrell (1991)",
     .Font = TFontDescription{kTimes, 16, true, vcl::clWindowText},
     .Color = vcl::clHighlightText,
     .AutoSize = true,
     .SunkenBorder = true},
    {.Name = "CheckBox1",
     .Kind = TControlKind::CheckBox,
     .Bounds = {712, 328, 57, 17},
     .Caption = "fast",
     .Font = TFontDescription{kPGothic, 15, true, vcl::clNavy},
     .TabOrder = 8,
     .Checked = true},
}};

// The client area is the outer size less a frame of 8 pixels at the sides and the bottom and a
// 30-pixel caption bar above.
const vcl::TFormDescription kForm{.Name = "Form1",
                                  .Caption = "2",
                                  .Left = 75,
                                  .Top = 18,
                                  .Width = 883,
                                  .Height = 688,
                                  .ClientWidth = 867,
                                  .ClientHeight = 650,
                                  .Color = vcl::clBtnFace,
                                  .Font = kWindowFont,
                                  .OnCreate = "FormCreate",
                                  .Pictures = pictures::kResourcePrefix,
                                  .Controls = kControls};

}  // namespace

// The description lives as long as the program, so a caller may keep the reference, as
// PicturesLoaded does when it passes it on to the base class.
const vcl::TFormDescription& MainFormDescription() {
  return kForm;
}

}  // namespace quillane::ui
