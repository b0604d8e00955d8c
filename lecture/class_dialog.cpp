/*
 * Lets the user pick an answers file and leaves reading it to the caller's function, whose error
 * message becomes the warning.
 */
#include "lecture/class_dialog.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QString>

namespace quillane::lecture {

void ChooseClassFile(QWidget& parent, const std::function<Result<>(const std::string&)>& load) {
  const QString title = QStringLiteral("The class's answers");
  const QString path = QFileDialog::getOpenFileName(
      &parent, title, QString(),
      QStringLiteral("Answers, a row per student (*.csv);;All files (*)"));
  // A cancelled dialog returns an empty path, which must not reach load.
  if (path.isEmpty()) return;
  if (const Result<> loaded = load(path.toStdString()); !loaded)
    QMessageBox::warning(&parent, title, QString::fromStdString(loaded.error().message));
}

}  // namespace quillane::lecture
