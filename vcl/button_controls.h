#pragma once

#include <QString>

#include "vcl/control.h"
#include "vcl/form_description.h"

class QCheckBox;
class QPushButton;

namespace vcl {

// A push button with a caption and a glyph. Enter pressed on it clicks it; the form's default
// button is also clicked by Enter pressed where the focus does not take it.
class TBitBtn : public TWinControl {
 public:
  // `glyphs`: the path of the glyph strip, empty for none.
  TBitBtn(const TControlDescription& description, QWidget* parent, const QString& glyphs);

  TNotifyEvent OnClick;
  bool Default() const { return default_; }
  // Clicks the button as the user does: OnClick runs and returns before Click does.
  void Click();

 private:
  TBitBtn(const TControlDescription& description, QPushButton* button);
  bool default_;
};

class TCheckBox : public TWinControl {
 public:
  TCheckBox(const TControlDescription& description, QWidget* parent);
  bool Checked() const;

 private:
  TCheckBox(const TControlDescription& description, QCheckBox* box);
  QCheckBox& box_;
};

}  // namespace vcl
