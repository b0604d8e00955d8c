// Draws the window's three pictures into the folder named on the command line, as PNG files
// under the names the window's resource file embeds.
#include <QDir>
#include <QImage>
#include <QString>
#include <cstdio>
#include <exception>

#include "button_glyphs.h"
#include "thought_bubble.h"
#include "ui/pictures/pictures.h"

namespace {

bool save(const QImage& picture, const QDir& folder, const char* fileName) {
  const QString path = folder.filePath(QString::fromLatin1(fileName));
  if (picture.save(path, "PNG")) return true;
  std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT_FOLDER\n", argv[0]);
    return 2;
  }
  const QDir folder(QString::fromLocal8Bit(argv[1]));
  if (!folder.exists()) {
    std::fprintf(stderr, "no folder %s\n", argv[1]);
    return 2;
  }
  namespace p = quillane::pictures;
  try {
    const bool saved = save(p::drawThoughtBubble(), folder, p::kThoughtBubbleFile) &&
                       save(p::drawStartGlyphs(), folder, p::kStartGlyphFile) &&
                       save(p::drawEndGlyphs(), folder, p::kEndGlyphFile);
    return saved ? 0 : 1;
  } catch (const std::exception& fault) {
    std::fprintf(stderr, "%s\n", fault.what());
    return 1;
  }
}
