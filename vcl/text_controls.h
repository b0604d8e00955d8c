#pragma once

#include <string>
#include <string_view>

#include "vcl/control.h"
#include "vcl/form_description.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace vcl {

// A one-line edit box.
class TEdit : public TWinControl {
 public:
  TEdit(const TControlDescription& description, QWidget* parent);
};

// The lines of a memo's text: each ends with a line break, except a last one that the user
// typed without one. An empty line after the last break is no line.
class TMemoLines {
 public:
  explicit TMemoLines(QPlainTextEdit& edit) : edit_(edit) {}

  // Appends `line` (UTF-8) and a line break after the memo's lines, moves the caret after it
  // and shows it at once, scrolled into view.
  void Add(std::string_view line);
  int Count() const;
  std::string operator[](int index) const;

 private:
  QPlainTextEdit& edit_;
};

// A multi-line text that the user may edit, with both scroll bars and no wrapping.
class TMemo : public TWinControl {
 public:
  TMemo(const TControlDescription& description, QWidget* parent);
  TMemoLines Lines;

 private:
  TMemo(const TControlDescription& description, QPlainTextEdit* edit);
};

// A text in a window of its own that takes no focus, optionally in a sunken border and fitted
// to its text.
class TStaticText : public TWinControl {
 public:
  TStaticText(const TControlDescription& description, QWidget* parent);
};

}  // namespace vcl
