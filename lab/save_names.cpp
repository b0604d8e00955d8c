/*
 * Makes the file names offered when a batch's results are saved, and completes the name the user
 * settled on. Extensions are read out of the dialog's own filter strings, so a new format needs no
 * table here.
 */
#include "lab/save_names.h"

#include <QRegularExpression>

namespace quillane {

QString ProposedFileName(const BatchDesign& design, std::string_view holds,
                         std::string_view extension) {
  QString name = design.sweeps.empty() ? QStringLiteral("batch") : QStringLiteral("sweep");
  for (const Sweep& sweep : design.sweeps)
    name +=
        QLatin1Char('-') + QString::fromUtf8(sweep.parameter->name.data(),
                                             static_cast<qsizetype>(sweep.parameter->name.size()));
  name += QStringLiteral("-seed%1-").arg(design.firstSeed);
  name += QString::fromUtf8(holds.data(), static_cast<qsizetype>(holds.size()));
  return name + QLatin1Char('.') +
         QString::fromUtf8(extension.data(), static_cast<qsizetype>(extension.size()));
}

namespace {

// The extensions a filter names, such as "png" and "svg" of "Pictures (*.png *.svg)".
QStringList Extensions(const QString& filter) {
  // Static, so the pattern is compiled once. It wants word characters after "*.", so "All files
  // (*)" gives no extension.
  static const QRegularExpression pattern(QStringLiteral("\\*\\.(\\w+)"));
  QStringList extensions;
  for (auto match = pattern.globalMatch(filter); match.hasNext();)
    extensions << match.next().captured(1);
  return extensions;
}

}  // namespace

QString WithExtension(const QString& name, const QString& chosen, const QString& filters) {
  for (const QString& extension : Extensions(filters.isEmpty() ? chosen : filters))
    if (name.endsWith(QLatin1Char('.') + extension, Qt::CaseInsensitive)) return name;
  const QStringList own = Extensions(chosen);
  // An empty name stays empty rather than becoming ".csv".
  if (own.isEmpty() || name.isEmpty()) return name;
  // The filter's first extension wins: "plot" with "Pictures (*.png *.svg)" becomes "plot.png".
  return name + QLatin1Char('.') + own.front();
}

}  // namespace quillane
