#include "charts/chart_file.h"

#include <qcustomplot.h>

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QPdfWriter>
#include <QSvgGenerator>
#include <memory>
#include <optional>

#include "charts/calibration_charts.h"
#include "charts/fit_charts.h"

namespace quillane {
namespace {

QtMessageHandler passOn = nullptr;

// Qt's notes and warnings about the platform (such as XDG_RUNTIME_DIR not being set, as it is not
// outside a desktop session) mean nothing to the user of a program without a window, whose
// standard error holds its own lines; critical and fatal messages still go out.
void OnlyGraveMessages(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if ((type == QtCriticalMsg || type == QtFatalMsg) && passOn) passOn(type, context, text);
}

// A Qt application on the offscreen platform, for a program that draws charts without a window.
class OffscreenApplication {
 public:
  OffscreenApplication() {
    passOn = qInstallMessageHandler(OnlyGraveMessages);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    app_ = std::make_unique<QApplication>(argc_, argv_.data());
  }
  ~OffscreenApplication() {
    app_.reset();
    qInstallMessageHandler(passOn);
  }
  OffscreenApplication(const OffscreenApplication&) = delete;
  OffscreenApplication& operator=(const OffscreenApplication&) = delete;

 private:
  int argc_ = 1;
  char name_[9] = "quillane";
  std::array<char*, 2> argv_ = {name_, nullptr};
  std::unique_ptr<QApplication> app_;
};

// Draws the plot with a painter on a vector device (SVG, PDF) whose coordinates are pixels.
bool PaintVector(QCustomPlot& plot, QPaintDevice& device, QSize size) {
  QCPPainter painter;
  if (!painter.begin(&device)) return false;
  painter.setMode(QCPPainter::pmVectorized);
  painter.setMode(QCPPainter::pmNoCaching);
  plot.toPainter(&painter, size.width(), size.height());
  return painter.end();
}

// The file's own description of what it shows: the caption, or a plain title without one.
QString Title(const QString& caption) {
  return caption.isEmpty() ? QStringLiteral("Quillane charts")
                           : QStringLiteral("Quillane charts: ") + caption;
}

bool Encode(QCustomPlot& plot, QSize size, ChartFormat format, const QString& caption,
            QBuffer& buffer) {
  switch (format) {
    case ChartFormat::Png: {
      QImage image = plot.toPixmap(size.width(), size.height()).toImage();
      image.setText(QStringLiteral("Title"), QStringLiteral("Quillane charts"));
      image.setText(QStringLiteral("Software"), QStringLiteral("Quillane"));
      if (!caption.isEmpty()) image.setText(QStringLiteral("Description"), caption);
      return image.save(&buffer, "PNG");
    }
    case ChartFormat::Svg: {
      QSvgGenerator svg;
      svg.setOutputDevice(&buffer);
      svg.setSize(size);
      svg.setViewBox(QRect(QPoint(0, 0), size));
      svg.setTitle(QStringLiteral("Quillane charts"));
      if (!caption.isEmpty()) svg.setDescription(caption);
      return PaintVector(plot, svg, size);
    }
    case ChartFormat::Pdf: {
      // At 96 dots per inch a pixel of the picture is a dot of the page, 3/4 of a point.
      constexpr int DotsPerInch = 96;
      QPdfWriter pdf(&buffer);
      pdf.setResolution(DotsPerInch);
      pdf.setPageSize(QPageSize(QSizeF(size) * 72.0 / DotsPerInch, QPageSize::Point));
      pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
      pdf.setCreator(QStringLiteral("Quillane"));
      pdf.setTitle(Title(caption));
      return PaintVector(plot, pdf, size);
    }
  }
  return false;
}

// The picture of the charts `draw` lays out on a plot of `size`, carrying the caption.
template <class Draw>
Result<std::string> Picture(QSize size, std::string_view caption, ChartFormat format, Draw draw) {
  std::optional<OffscreenApplication> offscreen;
  if (QApplication::instance() == nullptr) offscreen.emplace();
  QByteArray bytes;
  {
    QCustomPlot plot;
    plot.resize(size);
    draw(plot);
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly) ||
        !Encode(plot, size, format,
                QString::fromUtf8(caption.data(), static_cast<qsizetype>(caption.size())), buffer))
      return Failed("cannot draw the charts");
  }
  return bytes.toStdString();
}

}  // namespace

Result<std::string> ChartPicture(const ChartSubject& subject, ChartFormat format,
                                 std::span<const SweepMeasure> maps) {
  return Picture(ChartPictureSize(subject, maps.size()), subject.caption, format,
                 [&](QCustomPlot& plot) { DrawCharts(plot, subject, maps); });
}

Result<std::string> FitChartPicture(const fit::FitRequest& request, const fit::FitResult& result,
                                    ChartFormat format) {
  return Picture(FitChartPictureSize(request, result), FitChartCaption(request, result), format,
                 [&](QCustomPlot& plot) { DrawFitCharts(plot, request, result); });
}

Result<std::string> CalibrationChartPicture(const CalibrationChartData& data, ChartFormat format) {
  return Picture(CalibrationChartPictureSize(data), data.caption, format,
                 [&](QCustomPlot& plot) { DrawCalibrationCharts(plot, data); });
}

Result<> WritePicture(OutputFile& file, const Result<std::string>& picture) {
  if (!picture) {
    file.Discard();
    return Failed(picture.error().message + " for " + file.Target());
  }
  return file.Write(*picture);
}

Result<> WriteChartPicture(OutputFile& file, const ChartSubject& subject, ChartFormat format,
                           std::span<const SweepMeasure> maps) {
  return WritePicture(file, ChartPicture(subject, format, maps));
}

Result<> WriteChartFile(OutputFile& file, const ChartSubject& subject, ChartFormat format,
                        std::span<const SweepMeasure> maps) {
  if (Result<> written = WriteChartPicture(file, subject, format, maps); !written) return written;
  return file.Commit();
}

}  // namespace quillane
