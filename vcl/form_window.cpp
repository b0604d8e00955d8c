/*
 * Shows a retained surface in a window and decides when the graphic controls must draw again.
 * Changes to the surface reach SurfaceChanged, which gathers bursts of them and has the pixels
 * copied to the screen without running the controls. Paints that Qt or the window system asks for
 * take another path: paintEvent first lets the controls repaint through RepaintGraphics, then
 * copies the surface. The flags repaintingNow_ and inRepaint_ keep the two paths apart, so that
 * drawing done during a repaint starts no nested one.
 */
#include "vcl/form_window.h"

#include <QExposeEvent>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QTimer>
#include <QWindow>
#include <QWindowStateChangeEvent>
#include <chrono>
#include <thread>

namespace vcl {

FormWindow::FormWindow(TSurface& surface) : surface_(surface) {
  surface_.OnChange = [this](const QRect& rect) { SurfaceChanged(rect); };
}

FormWindow::~FormWindow() {
  // The callback captures this window, and TForm destroys the window before the surface.
  surface_.OnChange = nullptr;
}

void FormWindow::SetGraphicControls(std::vector<TGraphicControl*> controls) {
  graphics_ = std::move(controls);
}

void FormWindow::SurfaceChanged(const QRect& rect) {
  if (inRepaint_) {
    repaintChanged_ += rect;
    return;
  }
  pending_ += rect;
  // The first change after a quiet frame is shown at once. The rest of a burst waits in pending_
  // until a change arrives after the frame's time, or the event loop runs the timer.
  if (!lastShown_.isValid() || lastShown_.elapsed() >= FrameMilliseconds) {
    ShowPendingDrawing();
  } else if (!showScheduled_) {
    showScheduled_ = true;
    QTimer::singleShot(0, this, [this] { ShowPendingDrawing(); });
  }
}

void FormWindow::ShowPendingDrawing() {
  showScheduled_ = false;
  if (pending_.isEmpty()) return;
  const QRegion region = pending_;
  // Emptied before painting, so that a change arriving meanwhile is kept for the next showing.
  pending_ = QRegion();
  RepaintNow(*this, region);
  lastShown_.start();
}

void ShowPendingDrawing(QWidget& widget) {
  if (auto* form = dynamic_cast<FormWindow*>(widget.window())) form->ShowPendingDrawing();
}

void FormWindow::HoldShownDrawing() {
  ShowPendingDrawing();
  if (!lastShown_.isValid()) return;
  // With 5 ms elapsed, the calling thread sleeps for FrameMilliseconds minus 5.
  const qint64 left = FrameMilliseconds - lastShown_.elapsed();
  if (left > 0) std::this_thread::sleep_for(std::chrono::milliseconds(left));
}

void HoldShownDrawing(QWidget& widget) {
  if (auto* form = dynamic_cast<FormWindow*>(widget.window())) form->HoldShownDrawing();
}

void FormWindow::RepaintNow(QWidget& widget, const QRegion& region) {
  repaintingNow_ = true;
  if (&widget == this) showing_ = region;
  widget.repaint(region);
  repaintingNow_ = false;
  showing_ = QRegion();
  if (!putOff_.isEmpty()) {
    update(putOff_);
    putOff_ = QRegion();
  }
}

void RepaintNow(QWidget& widget) {
  if (auto* form = dynamic_cast<FormWindow*>(widget.window()))
    form->RepaintNow(widget, widget.rect());
  else
    widget.repaint();
}

void FormWindow::paintEvent(QPaintEvent* event) {
  painted_ = true;
  if (repaintingNow_) {
    // Only pixels are copied here. Whatever the paint covers beyond the requested region still
    // needs the controls to repaint, so RepaintNow passes it to update afterwards.
    putOff_ += event->region() - showing_;
  } else if (resizePaint_) {
    RepaintGraphics(event->region() & *resizePaint_);
    resizePaint_.reset();
  } else {
    RepaintGraphics(event->region());
  }
  QPainter painter(this);
  const QImage& image = surface_.Image();
  for (const QRect& rect : event->region()) {
    const QRect shown = rect & image.rect();
    if (!shown.isEmpty()) painter.drawImage(shown.topLeft(), image, shown);
  }
}

void FormWindow::RepaintGraphics(const QRegion& region) {
  inRepaint_ = true;
  repaintChanged_ = QRegion();
  for (TGraphicControl* control : graphics_) control->Repaint(region, repaintChanged_);
  inRepaint_ = false;
  // The handlers may draw beyond the requested region; that part is shown right after this
  // repaint, as pixels only.
  const QRegion beyond = repaintChanged_ - region;
  if (!beyond.isEmpty()) QTimer::singleShot(0, this, [this, beyond] { RepaintNow(*this, beyond); });
}

void FormWindow::keyPressEvent(QKeyEvent* event) {
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  if (enter && OnEnter && OnEnter()) {
    event->accept();
    return;
  }
  QWidget::keyPressEvent(event);
}

void FormWindow::changeEvent(QEvent* event) {
  if (event->type() == QEvent::WindowStateChange) {
    const auto* change = static_cast<QWindowStateChangeEvent*>(event);
    if ((change->oldState() & Qt::WindowMinimized) && !(windowState() & Qt::WindowMinimized))
      update();
  }
  QWidget::changeEvent(event);
}

// Qt follows a resize with a paint of the whole window, and a shrink also with an exposure of
// the whole window; the window system exposes what an enlargement adds. Only what the resize
// uncovered is a repaint.
void FormWindow::resizeEvent(QResizeEvent* event) {
  const QSize old = event->oldSize();
  // Growing from 100 × 80 to 120 × 80 leaves the strip 20 wide at x = 100. An invalid old size
  // makes an empty rectangle, so the whole window counts as uncovered.
  resizePaint_ = QRegion(rect()) - QRegion(QRect(QPoint(0, 0), old));
  if (old.isValid() && (width() < old.width() || height() < old.height()))
    shrinkExposure_ = rect();
  else
    shrinkExposure_.reset();
  QWidget::resizeEvent(event);
}

void FormWindow::showEvent(QShowEvent* event) {
  windowHandle()->installEventFilter(this);
  QWidget::showEvent(event);
}

void FormWindow::hideEvent(QHideEvent* event) {
  // A hide by the program makes the next showing start afresh; one by the window system keeps
  // painted_ set.
  if (!event->spontaneous()) painted_ = false;
  QWidget::hideEvent(event);
}

bool FormWindow::eventFilter(QObject* watched, QEvent* event) {
  // Exposures before the first paint are skipped. Later ones become updates that make the controls
  // repaint, except the one full-window exposure expected after a shrink.
  if (event->type() == QEvent::Expose && painted_ && watched == windowHandle()) {
    // Qt hands the exposed region only through this accessor.
    QT_WARNING_PUSH
    QT_WARNING_DISABLE_DEPRECATED
    const QRegion exposed = static_cast<QExposeEvent*>(event)->region();
    QT_WARNING_POP
    if (shrinkExposure_ && exposed == QRegion(*shrinkExposure_))
      shrinkExposure_.reset();
    else if (!exposed.isEmpty())
      update(exposed);
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace vcl
