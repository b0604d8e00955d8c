/*
 * Builds the Qt widgets behind panels and radio groups from a control description. Each
 * constructor has a helper create and style the widget under the given parent, then hands it to
 * the base class.
 */
#include "vcl/group_controls.h"

#include <QFrame>
#include <QGroupBox>
#include <QRadioButton>
#include <QStringList>
#include <QVBoxLayout>

#include "vcl/widget_style.h"

namespace vcl {
namespace {

// Outer and inner bevel, one pixel each.
constexpr int kRaisedBevelsWidth = 2;

QFrame* NewPanel(const TControlDescription& description, QWidget* parent) {
  auto* panel = new QFrame(parent);
  ApplyFont(*panel, description.Font);
  ApplyColor(*panel, description.Color);
  if (description.RaisedBevels) {
    panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    panel->setLineWidth(kRaisedBevelsWidth);
  }
  return panel;
}

QGroupBox* NewRadioGroup(const TControlDescription& description, QWidget* parent) {
  auto* group = new QGroupBox(QString::fromUtf8(description.Caption), parent);
  ApplyFont(*group, description.Font);
  ApplyColor(*group, description.Color);
  auto* layout = new QVBoxLayout(group);
  // Empty lines are dropped before counting, so ItemIndex counts only the remaining items:
  // "a\n\nb" with index 1 selects b. Null Items gives a group without buttons.
  const QStringList items = QString::fromUtf8(description.Items ? description.Items : "")
                                .split(u'\n', Qt::SkipEmptyParts);
  for (int i = 0; i < items.size(); ++i) {
    auto* button = new QRadioButton(items[i], group);
    // An index that matches no item, such as -1, leaves every button unchecked.
    button->setChecked(i == description.ItemIndex);
    layout->addWidget(button);
  }
  return group;
}

}  // namespace

TPanel::TPanel(const TControlDescription& description, QWidget* parent)
    : TWinControl(description, NewPanel(description, parent)) {}

TRadioGroup::TRadioGroup(const TControlDescription& description, QWidget* parent)
    : TWinControl(description, NewRadioGroup(description, parent)) {}

}  // namespace vcl
