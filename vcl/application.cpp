/*
 * Owns the Qt application and the adopted forms; Run shows the first form and enters the event
 * loop, or returns at once if there is none.
 */
#include "vcl/application.h"

#include <QApplication>

#include "vcl/font_substitutes.h"

namespace vcl {

TApplication::TApplication(int& argc, char** argv)
    : app_(std::make_unique<QApplication>(argc, argv)) {}

TApplication::~TApplication() = default;

void TApplication::Initialize() {
  InstallFontSubstitutes();
}

void TApplication::Adopt(std::unique_ptr<TForm> form) {
  forms_.push_back(std::move(form));
}

void TApplication::Run() {
  if (forms_.empty()) return;
  forms_.front()->Show();
  QApplication::exec();
}

}  // namespace vcl
