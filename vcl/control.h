#pragma once

#include <QRect>
#include <QRegion>
#include <functional>
#include <string>

class QWidget;

namespace vcl {

struct TControlDescription;

class TObject {
 public:
  virtual ~TObject() = default;
};

// An event handler: the object that raised the event is passed on as Sender.
using TNotifyEvent = std::function<void(TObject* Sender)>;

class TComponent : public TObject {
 public:
  explicit TComponent(std::string name) : name_(std::move(name)) {}
  const std::string& Name() const { return name_; }

 private:
  std::string name_;
};

// A control at a fixed place in its parent's client area.
class TControl : public TComponent {
 public:
  TControl(std::string name, const QRect& bounds) : TComponent(std::move(name)), bounds_(bounds) {}
  const QRect& BoundsRect() const { return bounds_; }

 protected:
  void SetBounds(const QRect& bounds) { bounds_ = bounds; }

 private:
  QRect bounds_;
};

// A control without a window of its own: it lives in the form's retained surface, beneath every
// control that has a window.
class TGraphicControl : public TControl {
 public:
  using TControl::TControl;

  // One step of a repaint of `region` (surface coordinates), made for each graphic control in
  // creation order. `overdrawn` is what drawing earlier in the same repaint has changed so far.
  virtual void Repaint(const QRegion& region, const QRegion& overdrawn) = 0;
};

// A control with a window of its own: a Qt widget above the form's surface, owned by its parent
// widget.
class TWinControl : public TControl {
 public:
  // Places `widget` as the description says.
  TWinControl(const TControlDescription& description, QWidget* widget);
  QWidget* Handle() const { return widget_; }
  // Position among its siblings when the focus moves with Tab; negative for none.
  int TabOrder() const { return tabOrder_; }

 private:
  QWidget* widget_;
  int tabOrder_;
};

}  // namespace vcl
