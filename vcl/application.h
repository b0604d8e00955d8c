#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "vcl/form.h"

class QApplication;

namespace vcl {

// The program's application: its forms and its message loop. The first form created is the
// main form; closing it ends Run.
class TApplication {
 public:
  TApplication(int& argc, char** argv);
  ~TApplication();
  TApplication(const TApplication&) = delete;
  TApplication& operator=(const TApplication&) = delete;

  // Makes the fonts that forms name available under those names.
  void Initialize();

  // Creates a form: `reference` is set before the form's OnCreate runs.
  template <class T, class... Args>
  void CreateForm(T*& reference, Args&&... args) {
    auto form = std::make_unique<T>(std::forward<Args>(args)...);
    reference = form.get();
    Adopt(std::move(form));
    reference->AfterConstruction();
  }

  // Shows the main form and handles events until it is closed.
  void Run();

 private:
  void Adopt(std::unique_ptr<TForm> form);

  std::unique_ptr<QApplication> app_;
  // Declared after app_, so the forms are destroyed while the Qt application still exists.
  std::vector<std::unique_ptr<TForm>> forms_;
};

}  // namespace vcl
