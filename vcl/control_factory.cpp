/*
 * Turns a control description into the matching control object. CreateControl splits the kinds in
 * two: graphic ones draw into the form's surface and get their font, colour and picture resolved
 * here, while the rest become widgets under the given parent and receive the whole description. A
 * new kind needs a case in one of the two switches, and an entry in IsGraphic if it draws on the
 * surface.
 */
#include "vcl/control_factory.h"

#include <QImage>
#include <cassert>

#include "vcl/button_controls.h"
#include "vcl/graphic_controls.h"
#include "vcl/group_controls.h"
#include "vcl/text_controls.h"

namespace vcl {
namespace {

// Joins the two parts without adding a separator, so a folder must end in one: "img/" and "a.bmp"
// give "img/a.bmp". A null picture gives an empty path.
QString PicturePath(const TFormLook& form, const char* picture) {
  return picture ? QString::fromUtf8(form.Pictures) + QString::fromUtf8(picture) : QString();
}

bool IsGraphic(TControlKind kind) {
  return kind == TControlKind::PaintBox || kind == TControlKind::Label ||
         kind == TControlKind::Image;
}

std::unique_ptr<TControl> CreateGraphicControl(const TControlDescription& d, TSurface& surface,
                                               const TFormLook& form) {
  const TFontDescription font = d.Font.value_or(form.Font);
  const TColor color = d.Color.value_or(form.Color);
  switch (d.Kind) {
    case TControlKind::PaintBox:
      return std::make_unique<TPaintBox>(d.Name, d.Bounds, surface, CanvasFont(font), color);
    case TControlKind::Label:
      return std::make_unique<TLabel>(d.Name, d.Bounds, surface, QString::fromUtf8(d.Caption), font,
                                      color, d.Alignment, d.AutoSize);
    case TControlKind::Image:
      return std::make_unique<TImage>(d.Name, d.Bounds, surface,
                                      QImage(PicturePath(form, d.Picture)));
    // A kind accepted by IsGraphic but given no case here would come back as null.
    default:
      return nullptr;
  }
}

std::unique_ptr<TControl> CreateWinControl(const TControlDescription& d, QWidget* parent,
                                           const TFormLook& form) {
  switch (d.Kind) {
    case TControlKind::Panel:
      return std::make_unique<TPanel>(d, parent);
    case TControlKind::RadioGroup:
      return std::make_unique<TRadioGroup>(d, parent);
    case TControlKind::BitBtn:
      return std::make_unique<TBitBtn>(d, parent, PicturePath(form, d.Picture));
    case TControlKind::Edit:
      return std::make_unique<TEdit>(d, parent);
    case TControlKind::Memo:
      return std::make_unique<TMemo>(d, parent);
    case TControlKind::StaticText:
      return std::make_unique<TStaticText>(d, parent);
    case TControlKind::CheckBox:
      return std::make_unique<TCheckBox>(d, parent);
    default:
      return nullptr;
  }
}

}  // namespace

std::unique_ptr<TControl> CreateControl(const TControlDescription& description, QWidget* parent,
                                        TSurface& surface, const TFormLook& form) {
  if (!IsGraphic(description.Kind)) return CreateWinControl(description, parent, form);
  // Bounds goes on unchanged as surface coordinates, so the offset of any other parent would be
  // lost.
  assert(description.Parent == nullptr);
  return CreateGraphicControl(description, surface, form);
}

}  // namespace vcl
