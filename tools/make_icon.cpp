// Draws the program's icon into the icon theme folder named on the command line (such as
// packaging/icons/hicolor): a PNG file for each size and an SVG file, at the places an icon
// theme keeps them.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <cstdio>

#include "app_icon.h"

namespace {

bool write(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).path());
  QFile file(path);
  if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush())
    return true;
  std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s ICON_THEME_FOLDER\n", argv[0]);
    return 2;
  }
  namespace p = quillane::pictures;
  const QDir folder(QString::fromLocal8Bit(argv[1]));
  for (const int size : p::kIconSizes) {
    const QString path = folder.filePath(p::iconPngPath(size));
    QDir().mkpath(QFileInfo(path).path());
    if (!p::drawAppIcon(size).save(path, "PNG")) {
      std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
      return 1;
    }
  }
  return write(folder.filePath(p::iconSvgPath()), p::appIconSvg()) ? 0 : 1;
}
