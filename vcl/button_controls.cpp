/*
 * Wraps Qt's push button and check box as form controls. A private constructor receives the
 * finished widget, so the same pointer can go to the base class and to the wrapper's own set-up.
 * Clicks travel from Qt's signal to OnClick.
 */
#include "vcl/button_controls.h"

#include <QCheckBox>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QPushButton>

#include "vcl/widget_style.h"

namespace vcl {
namespace {

// One glyph of a strip, with the colour of its lower-left pixel made transparent.
QPixmap GlyphAt(const QImage& strip, int index, int size) {
  // The 32-bit format has an alpha channel, which a palette picture's pixels lack; without it the
  // transparent pixels set below could not be stored.
  QImage glyph =
      strip.copy(index * size, 0, size, strip.height()).convertToFormat(QImage::Format_ARGB32);
  // Taken before the loop, which overwrites this very pixel.
  const QRgb transparent = glyph.pixel(0, glyph.height() - 1);
  for (int y = 0; y < glyph.height(); ++y)
    for (int x = 0; x < glyph.width(); ++x)
      if (glyph.pixel(x, y) == transparent) glyph.setPixel(x, y, qRgba(0, 0, 0, 0));
  return QPixmap::fromImage(glyph);
}

// The first glyph of a strip shows when the button is enabled, the second when it is not.
QIcon GlyphIcon(const QString& path, int numGlyphs) {
  const QImage strip(path);
  // A strip 36 pixels wide with 2 glyphs gives 18, so the second glyph starts at x = 18. The count
  // is a divisor and must not be 0 when a picture is named.
  const int size = strip.width() / numGlyphs;
  QIcon icon;
  icon.addPixmap(GlyphAt(strip, 0, size), QIcon::Normal);
  // With a single glyph no disabled picture is added, and Qt derives one from the normal picture.
  if (numGlyphs > 1) icon.addPixmap(GlyphAt(strip, 1, size), QIcon::Disabled);
  return icon;
}

QPushButton* NewButton(const TControlDescription& description, QWidget* parent,
                       const QString& glyphs) {
  auto* button = new QPushButton(QString::fromUtf8(description.Caption), parent);
  ApplyFont(*button, description.Font);
  if (!glyphs.isEmpty()) {
    const QIcon icon = GlyphIcon(glyphs, description.NumGlyphs);
    button->setIcon(icon);
    // Shows the glyph at its own size instead of the style's. value(0) yields an invalid size, not
    // an error, if the icon has no sizes.
    button->setIconSize(icon.availableSizes().value(0));
  }
  // Lets Enter click this button while it has the focus; setDefault below covers Enter pressed
  // elsewhere in the window.
  button->setAutoDefault(true);
  button->setDefault(description.Default);
  return button;
}

QCheckBox* NewCheckBox(const TControlDescription& description, QWidget* parent) {
  auto* box = new QCheckBox(QString::fromUtf8(description.Caption), parent);
  ApplyFont(*box, description.Font);
  box->setChecked(description.Checked);
  return box;
}

}  // namespace

TBitBtn::TBitBtn(const TControlDescription& description, QWidget* parent, const QString& glyphs)
    : TBitBtn(description, NewButton(description, parent, glyphs)) {}

TBitBtn::TBitBtn(const TControlDescription& description, QPushButton* button)
    : TWinControl(description, button), default_(description.Default) {
  QObject::connect(button, &QPushButton::clicked, [this] {
    // Looked up at each click, so the handler may be assigned or changed after construction; a
    // button without one ignores the click.
    if (OnClick) OnClick(this);
  });
}

void TBitBtn::Click() {
  static_cast<QPushButton*>(Handle())->click();
}

TCheckBox::TCheckBox(const TControlDescription& description, QWidget* parent)
    : TCheckBox(description, NewCheckBox(description, parent)) {}

TCheckBox::TCheckBox(const TControlDescription& description, QCheckBox* box)
    : TWinControl(description, box), box_(*box) {}

bool TCheckBox::Checked() const {
  return box_.isChecked();
}

}  // namespace vcl
