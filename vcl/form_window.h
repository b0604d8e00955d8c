#pragma once

#include <QElapsedTimer>
#include <QRegion>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "vcl/control.h"
#include "vcl/surface.h"

namespace vcl {

// The window of a form. It shows the form's retained surface, in which the graphic controls
// keep what was drawn on them, beneath the widgets of the other controls.
//
// A repaint that the window system asks for shows the retained pixels, after each graphic
// control in creation order has had its repaint step: a paint box whose box the request
// reaches runs its paint handler, and a label or picture restores itself where that drawing
// went over it.
//
// Drawing made outside a repaint (for instance by a run, which holds the thread and does not
// return to the event loop) is shown by a synchronous repaint of the changed rectangles, at
// most once per frame of the screen: showing more often costs a round trip to the display each
// time and shows nothing more. What a frame leaves pending is shown by the next change after
// the frame, by ShowPendingDrawing, or as soon as the event loop runs again. Such a repaint
// only shows pixels: it runs no paint handler and handles no input.
// Qt paints the window system's pending requests along with it; their repaint steps are put
// off to a repaint from the event loop.
//
// Parts of the window that the window system exposes (when another window that covered them
// goes away) and restoring the window from its minimised state are repainted by the same
// rules, although Qt itself would show them from its own copy of the window. Resizing the
// window repaints only what it newly uncovers: shrinking repaints nothing, and enlarging only
// the strips it adds.
class FormWindow : public QWidget {
 public:
  explicit FormWindow(TSurface& surface);
  ~FormWindow() override;

  void SetGraphicControls(std::vector<TGraphicControl*> controls);
  // A synchronous repaint of a widget of this window that only shows pixels.
  void RepaintNow(QWidget& widget, const QRegion& region);
  // Shows at once what drawing has changed since the last time it was shown.
  void ShowPendingDrawing();
  // Shows what is pending, then waits, handling no event, until what was last shown has been
  // on the screen for a whole frame.
  void HoldShownDrawing();
  // Called for Enter pressed where the focused control does not take it; returns whether it
  // used the key.
  std::function<bool()> OnEnter;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void changeEvent(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void SurfaceChanged(const QRect& rect);
  void RepaintGraphics(const QRegion& region);

  TSurface& surface_;
  std::vector<TGraphicControl*> graphics_;
  bool inRepaint_ = false;
  QRegion repaintChanged_;  // what the graphic controls' repaint steps changed
  bool painted_ = false;    // since last shown: exposures before the first paint are Qt's own
  bool repaintingNow_ = false;
  QRegion showing_;  // what a synchronous repaint of this window is showing
  QRegion putOff_;   // requests painted during such a repaint, to be repainted later
  QRegion pending_;  // drawing not yet shown
  QElapsedTimer lastShown_;
  bool showScheduled_ = false;
  // After a resize, until Qt's paint that follows it: what the resize uncovered, the only part
  // of that paint that is a repaint.
  std::optional<QRegion> resizePaint_;
  // After a shrink, until it comes: Qt's exposure of the whole window that follows it.
  std::optional<QRect> shrinkExposure_;
};

// The time between two frames of the screen.
inline constexpr int FrameMilliseconds = 16;

// Shows at once the pending drawing of the form whose window holds the widget.
void ShowPendingDrawing(QWidget& widget);
// HoldShownDrawing of the form whose window holds the widget.
void HoldShownDrawing(QWidget& widget);

// Repaints a widget at once; in a form's window, without running any paint handler.
void RepaintNow(QWidget& widget);

}  // namespace vcl
