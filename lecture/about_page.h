#pragma once

#include <QString>
#include <QWidget>

namespace quillane::lecture {

// "About this simulation": what the model shows and how, in plain words, as HTML.
QString AboutText();

// A window of its own with the text, closed with its button or Escape.
void ShowAboutPage(QWidget* parent);

}  // namespace quillane::lecture
