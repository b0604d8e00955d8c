#pragma once

#include <QImage>
#include <QString>
#include <string>

#include "vcl/canvas.h"
#include "vcl/control.h"
#include "vcl/form_description.h"
#include "vcl/surface.h"

namespace vcl {

// A box that shows only what is drawn on its canvas. When a repaint reaches its box and it has
// a paint handler, the canvas gets the box's font and colour as its font and brush and the
// handler runs.
class TPaintBox : public TGraphicControl {
 public:
  TPaintBox(std::string name, const QRect& bounds, TSurface& surface, const TFont& font,
            TColor color);

  TCanvas Canvas;
  TNotifyEvent OnPaint;

  void Repaint(const QRegion& region, const QRegion& overdrawn) override;

 private:
  TFont font_;
  TColor color_;
};

// A text on an opaque background, drawn once when created and again wherever a repaint draws
// over it.
class TLabel : public TGraphicControl {
 public:
  TLabel(std::string name, const QRect& bounds, TSurface& surface, const QString& caption,
         const TFontDescription& font, TColor color, TAlignment alignment, bool autoSize);

  void Repaint(const QRegion& region, const QRegion& overdrawn) override;

 private:
  void Draw(const QRegion& area);

  TSurface& surface_;
  QString caption_;
  TFontDescription font_;
  TColor color_;
  TAlignment alignment_;
};

// A bitmap shown at its own size from the control's top-left corner and cut off at the
// control's edges, where it lies over what was drawn before it. Drawn once when created and
// again wherever a repaint draws over it.
class TImage : public TGraphicControl {
 public:
  TImage(std::string name, const QRect& bounds, TSurface& surface, const QImage& picture);

  void Repaint(const QRegion& region, const QRegion& overdrawn) override;

 private:
  void Draw(const QRegion& area);

  TSurface& surface_;
  QImage picture_;
};

// A canvas font of the given character height in pixels, in whole points at 96 pixels per inch.
TFont CanvasFont(const TFontDescription& font);

}  // namespace vcl
