#pragma once

#include <QSize>
#include <cassert>
#include <memory>
#include <string_view>
#include <vector>

#include "vcl/control.h"
#include "vcl/form_description.h"
#include "vcl/surface.h"

namespace vcl {

class FormWindow;

// A window built from a form description: its controls are created in the description's order,
// the graphic ones in a retained surface as big as the designed client area, the others as
// widgets above it. A form is shown by Show, or by the application that runs it.
class TForm : public TComponent {
 public:
  explicit TForm(const TFormDescription& description);
  ~TForm() override;
  TForm(const TForm&) = delete;
  TForm& operator=(const TForm&) = delete;

  TNotifyEvent OnCreate;

  // Binds the events that the description names to the form's methods, then runs OnCreate.
  // Called once, right after construction.
  void AfterConstruction();
  void Show();
  // Closes the window; closing the main window ends the application.
  void Close();
  // Outer size of the window, frame included. Where the window system gives no frame (before
  // the window is shown, or without a window manager), the designed frame is added.
  int Width() const;
  int Height() const;
  QWidget* Handle() const;

 protected:
  // The method of the form called `name`, bound to the form; empty if there is none.
  virtual TNotifyEvent MethodAddress(std::string_view name);
  TControl* FindComponent(std::string_view name) const;
  // Sets `field` to the control called `name`, which must exist and be of type T.
  template <class T>
  void Bind(T*& field, std::string_view name) const {
    field = dynamic_cast<T*>(FindComponent(name));
    assert(field != nullptr);
  }

 private:
  QSize OuterSize() const;
  void CreateControls();
  void SetTabOrder();
  void BindEvents();
  bool PressDefaultButton();
  void ShowDefaultButton(QWidget* focus);

  TFormDescription description_;
  std::unique_ptr<TSurface> surface_;
  std::vector<std::unique_ptr<TControl>> controls_;
  std::unique_ptr<FormWindow> window_;
};

// Creates a form as the application does: constructed, then AfterConstruction.
template <class T, class... Args>
std::unique_ptr<T> NewForm(Args&&... args) {
  auto form = std::make_unique<T>(std::forward<Args>(args)...);
  form->AfterConstruction();
  return form;
}

}  // namespace vcl
