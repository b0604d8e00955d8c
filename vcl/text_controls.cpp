/*
 * Builds edits, memos and static texts as Qt widgets from a control description and gives access
 * to a memo's text by line. The helpers finish a widget's font and content before the base class
 * receives it. Memo lines are stored nowhere else: adding, counting and reading all work on the
 * blocks of the editor's document, so what the user types counts too.
 */
#include "vcl/text_controls.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>

#include "vcl/form_window.h"
#include "vcl/widget_style.h"

namespace vcl {
namespace {

constexpr int kSunkenBorderWidth = 1;

QLineEdit* NewEdit(const TControlDescription& description, QWidget* parent) {
  auto* edit = new QLineEdit(parent);
  ApplyFont(*edit, description.Font);
  edit->setText(QString::fromUtf8(description.Caption));
  return edit;
}

QPlainTextEdit* NewMemo(const TControlDescription& description, QWidget* parent) {
  auto* memo = new QPlainTextEdit(parent);
  ApplyFont(*memo, description.Font);
  memo->setLineWrapMode(QPlainTextEdit::NoWrap);
  memo->setTabChangesFocus(true);
  const Qt::ScrollBarPolicy policy =
      description.ScrollBars ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAsNeeded;
  memo->setHorizontalScrollBarPolicy(policy);
  memo->setVerticalScrollBarPolicy(policy);
  return memo;
}

QLabel* NewStaticText(const TControlDescription& description, QWidget* parent) {
  auto* text = new QLabel(QString::fromUtf8(description.Caption), parent);
  ApplyFont(*text, description.Font);
  ApplyColor(*text, description.Color);
  text->setFocusPolicy(Qt::NoFocus);
  if (description.SunkenBorder) {
    text->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    text->setLineWidth(kSunkenBorderWidth);
  }
  return text;
}

// Fitting keeps the top-left corner and replaces only the size.
QRect StaticTextBounds(const TControlDescription& description, QLabel& text) {
  if (!description.AutoSize) return description.Bounds;
  return QRect(description.Bounds.topLeft(), text.sizeHint());
}

}  // namespace

TEdit::TEdit(const TControlDescription& description, QWidget* parent)
    : TWinControl(description, NewEdit(description, parent)) {}

void TMemoLines::Add(std::string_view line) {
  QTextCursor cursor(edit_.document());
  cursor.movePosition(QTextCursor::End);
  QString text = QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size()));
  text += u'\n';
  // Text typed without a final break would otherwise run into the new line: "abc" plus "x" becomes
  // "abc\nx\n". An empty last block needs no break.
  if (!cursor.block().text().isEmpty()) text.prepend(u'\n');
  cursor.insertText(text);
  edit_.setTextCursor(cursor);
  edit_.ensureCursorVisible();
  // The text is painted on the viewport, not on the editor itself. Repainting here shows the line
  // even when the caller does not return to the event loop.
  RepaintNow(*edit_.viewport());
}

int TMemoLines::Count() const {
  const QTextDocument& document = *edit_.document();
  const int blocks = document.blockCount();
  // An empty document has one empty block and counts 0; "a\n" has two blocks and counts 1.
  return document.lastBlock().text().isEmpty() ? blocks - 1 : blocks;
}

// Counts from 0; an index without a block gives an empty string.
std::string TMemoLines::operator[](int index) const {
  return edit_.document()->findBlockByNumber(index).text().toStdString();
}

TMemo::TMemo(const TControlDescription& description, QWidget* parent)
    : TMemo(description, NewMemo(description, parent)) {}

// Taking the editor as a parameter lets the base class and Lines share the same widget.
TMemo::TMemo(const TControlDescription& description, QPlainTextEdit* edit)
    : TWinControl(description, edit), Lines(*edit) {}

TStaticText::TStaticText(const TControlDescription& description, QWidget* parent)
    : TWinControl(description, NewStaticText(description, parent)) {
  auto& text = static_cast<QLabel&>(*Handle());
  // The size hint depends on font, caption and frame, so the bounds can be fitted only now that
  // the label is complete.
  SetBounds(StaticTextBounds(description, text));
  text.setGeometry(BoundsRect());
}

}  // namespace vcl
