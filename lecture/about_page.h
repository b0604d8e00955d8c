#pragma once

#include <QString>
#include <QWidget>

namespace quillane::lecture {

// "About this simulation": what the model shows and how, in plain words, as HTML.
QString AboutText();

// The page's size on a screen of that available size: 900 × 760, at most nine tenths of the
// screen; the text scrolls in what is left.
QSize AboutPageSize(QSize available);

// A window of its own with the text, closed with its button or Escape.
void ShowAboutPage(QWidget* parent);

}  // namespace quillane::lecture
