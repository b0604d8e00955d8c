#include "vcl/form.h"

#include <QApplication>
#include <QPalette>
#include <QPushButton>
#include <algorithm>
#include <string>

#include "vcl/button_controls.h"
#include "vcl/control_factory.h"
#include "vcl/font_substitutes.h"
#include "vcl/form_window.h"
#include "vcl/graphic_controls.h"

namespace vcl {
namespace {

bool TakesTabFocus(const QWidget& widget) {
  return (widget.focusPolicy() & Qt::TabFocus) != 0;
}

}  // namespace

TForm::TForm(const TFormDescription& description)
    : TComponent(description.Name),
      description_(description),
      surface_(std::make_unique<TSurface>(description.ClientWidth, description.ClientHeight,
                                          description.Color)),
      window_(std::make_unique<FormWindow>(*surface_)) {
  window_->setWindowTitle(QString::fromUtf8(description.Caption));
  window_->setFont(
      MakeControlFont(description.Font.Name, description.Font.Height, description.Font.Bold));
  QPalette palette = window_->palette();
  palette.setColor(QPalette::Window, ToQColor(description.Color));
  palette.setColor(QPalette::WindowText, ToQColor(description.Font.Color));
  window_->setPalette(palette);
  window_->setAutoFillBackground(true);
  window_->resize(description.ClientWidth, description.ClientHeight);
  window_->move(description.Left, description.Top);
  window_->OnEnter = [this] { return PressDefaultButton(); };
  CreateControls();
  SetTabOrder();
  QObject::connect(qApp, &QApplication::focusChanged, window_.get(),
                   [this](QWidget* /*old*/, QWidget* now) { ShowDefaultButton(now); });
}

TForm::~TForm() = default;

void TForm::CreateControls() {
  const TFormLook look{description_.Font, description_.Color, description_.Pictures};
  std::vector<TGraphicControl*> graphics;
  for (const TControlDescription& d : description_.Controls) {
    QWidget* parent = window_.get();
    if (d.Parent) parent = static_cast<TWinControl*>(FindComponent(d.Parent))->Handle();
    controls_.push_back(CreateControl(d, parent, *surface_, look));
    if (auto* graphic = dynamic_cast<TGraphicControl*>(controls_.back().get()))
      graphics.push_back(graphic);
  }
  window_->SetGraphicControls(std::move(graphics));
}

// The focus moves with Tab through the controls of each parent in their tab order, entering a
// container at its own place in that order. The first control of the chain has the focus when
// the window first shows.
void TForm::SetTabOrder() {
  std::vector<QWidget*> chain;
  auto visit = [&](auto& self, QWidget* parent) -> void {
    std::vector<TWinControl*> children;
    for (const auto& control : controls_)
      if (auto* win = dynamic_cast<TWinControl*>(control.get());
          win && win->TabOrder() >= 0 && win->Handle()->parentWidget() == parent)
        children.push_back(win);
    std::stable_sort(children.begin(), children.end(),
                     [](auto* a, auto* b) { return a->TabOrder() < b->TabOrder(); });
    for (TWinControl* child : children) {
      QWidget* widget = child->Handle();
      if (TakesTabFocus(*widget)) {
        chain.push_back(widget);
        continue;
      }
      const auto before = chain.size();
      self(self, widget);
      if (chain.size() != before) continue;
      // A control made of several widgets, such as a radio group's buttons.
      for (QWidget* inner : widget->findChildren<QWidget*>())
        if (TakesTabFocus(*inner)) chain.push_back(inner);
    }
  };
  visit(visit, window_.get());
  for (std::size_t i = 1; i < chain.size(); ++i) QWidget::setTabOrder(chain[i - 1], chain[i]);
  if (!chain.empty()) chain.front()->setFocus();
}

void TForm::BindEvents() {
  if (description_.OnCreate) OnCreate = MethodAddress(description_.OnCreate);
  for (const TControlDescription& d : description_.Controls) {
    if (d.OnPaint)
      static_cast<TPaintBox*>(FindComponent(d.Name))->OnPaint = MethodAddress(d.OnPaint);
    if (d.OnClick) static_cast<TBitBtn*>(FindComponent(d.Name))->OnClick = MethodAddress(d.OnClick);
  }
}

void TForm::AfterConstruction() {
  BindEvents();
  if (OnCreate) OnCreate(this);
}

TNotifyEvent TForm::MethodAddress(std::string_view) {
  return {};
}

TControl* TForm::FindComponent(std::string_view name) const {
  for (const auto& control : controls_)
    if (control->Name() == name) return control.get();
  return nullptr;
}

bool TForm::PressDefaultButton() {
  for (const auto& control : controls_)
    if (auto* button = dynamic_cast<TBitBtn*>(control.get());
        button && button->Default() && button->Handle()->isEnabled()) {
      button->Click();
      return true;
    }
  return false;
}

// As on the platform forms come from, the button that has the focus is the one Enter presses
// and is framed as the default; while the focus is on no button (or outside the window), the
// form's default button is. Qt outside a dialog would leave a button that once had the focus
// without the frame for good.
void TForm::ShowDefaultButton(QWidget* focus) {
  auto* focused = qobject_cast<QPushButton*>(focus);
  if (focused != nullptr && focused->window() != window_.get()) focused = nullptr;
  for (const auto& control : controls_)
    if (auto* button = dynamic_cast<TBitBtn*>(control.get())) {
      auto* push = static_cast<QPushButton*>(button->Handle());
      push->setDefault(focused != nullptr ? push == focused : button->Default());
    }
}

void TForm::Show() {
  window_->show();
}

void TForm::Close() {
  window_->close();
}

QSize TForm::OuterSize() const {
  const QSize client = window_->size();
  const QSize frame = window_->frameGeometry().size();
  if (frame != client) return frame;
  return client + QSize(description_.Width - description_.ClientWidth,
                        description_.Height - description_.ClientHeight);
}

int TForm::Width() const {
  return OuterSize().width();
}

int TForm::Height() const {
  return OuterSize().height();
}

QWidget* TForm::Handle() const {
  return window_.get();
}

}  // namespace vcl
