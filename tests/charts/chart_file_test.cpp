/*
 * Checks chart pictures in two ways: by calling ChartPicture directly with made-up statistics, and
 * by running quillane-sim with --plot and looking at what it leaves on disk. The direct tests put
 * sweeps, points and statistics into a ChartSubject, then read the PNG, SVG or PDF bytes back
 * through Qt or by plain text search. Statistics and points are matched by index, so a subject
 * needs one entry of each per point. The program tests share a fixture that holds a scratch folder
 * and runs the program.
 */
#include "charts/chart_file.h"

#include <gtest/gtest.h>
#include <qcustomplot.h>

#include <QImage>
#include <QXmlStreamReader>
#include <string>

#include "batch/batch_engine.h"
#include "charts/chart_caption.h"
#include "model/constants.h"
#include "model/parameter_table.h"
#include "program_run.h"
#include "scratch.h"
#include "sweep/sweep_grid.h"

namespace quillane {
namespace {

using testing::Contents;
using testing::Scratch;

// Every run recalls the same table, so each mean sits exactly at its count.
BatchStatistics SameRuns(std::array<int, 4> cells, int runs) {
  RunResults run;
  run.z = {0.75, -0.75};
  for (std::size_t i = 0; i < RecallCells.size(); ++i)
    run.counts[RecallCells[i][0]][RecallCells[i][1]] = cells[i];
  BatchStatistics stats;
  for (int i = 0; i < runs; ++i) stats.Add(run);
  return stats;
}

// Bytes that do not decode give a null image of size 0 by 0, so a broken picture shows up in the
// callers' comparisons and not here.
QImage Decoded(const std::string& png) {
  return QImage::fromData(reinterpret_cast<const uchar*>(png.data()), static_cast<int>(png.size()),
                          "PNG");
}

// The pixel of the picture at a point of the recall chart's axes, `up` pixels above it.
QRgb At(const QImage& image, QCPAxisRect* rect, double x, double y, int up) {
  // coordToPixel answers from the plot's last layout, so the plot that owns `rect` must already
  // have been rendered at the size of `image`.
  const double px = rect->axis(QCPAxis::atBottom)->coordToPixel(x);
  const double py = rect->axis(QCPAxis::atLeft)->coordToPixel(y);
  // Image rows grow downwards, so a positive `up` samples above the value and a negative one below
  // it. The six pixels to the right keep the sample off the bar's centre column.
  return image.pixel(static_cast<int>(px) + 6, static_cast<int>(py) - up);
}

// Bars stand at 1 .. 4, the presented one 0.2 to the left and the recalled one 0.2 to the right.
TEST(ChartPicture, BarsOfABatchReachTheirCounts) {
  const std::vector<Sweep> sweeps;
  const std::vector<ModelParameters> points(1);
  const std::vector<BatchStatistics> stats = {SameRuns({12, 5, 14, 2}, 50)};
  const ChartSubject subject{sweeps, points, stats};
  const QImage image = Decoded(ChartPicture(subject, ChartFormat::Png));
  const QSize size = ChartPictureSize(subject);
  // Positions measured on the second plot below hold for this image only if both have the same
  // size, so a mismatch ends the test.
  ASSERT_EQ(image.size(), size);

  QCustomPlot plot;  // the same layout, to find where the values are drawn
  plot.resize(size);
  DrawCharts(plot, subject);
  // Rendering is what lays out the axis rectangles; the pixmap itself is dropped. Without it the
  // coordinates would be converted with a stale layout.
  plot.toPixmap(size.width(), size.height());
  QCPAxisRect* recall = plot.axisRects().at(1);
  const QRgb grey = qRgb(128, 128, 128), red = qRgb(255, 0, 0), blue = qRgb(0, 0, 255);
  struct Bar {
    double x, value;
    QRgb colour;
  };
  // The grey heights 18, 8, 9 and 4 come from the default parameters in `points`; the coloured
  // ones are the four cells given to SameRuns.
  const Bar bars[] = {{0.8, 18, grey}, {1.2, 12, red}, {1.8, 8, grey}, {2.2, 5, blue},
                      {2.8, 9, grey},  {3.2, 14, red}, {3.8, 4, grey}, {4.2, 2, blue}};
  for (const Bar& bar : bars) {
    // The two samples bracket the top of the bar: four pixels below the value must show its colour
    // and four pixels above must not, so a bar that is too short or too tall fails.
    EXPECT_EQ(At(image, recall, bar.x, bar.value, -4), bar.colour) << bar.x;
    EXPECT_NE(At(image, recall, bar.x, bar.value, 4), bar.colour) << bar.x;
  }
}

std::vector<Sweep> Sweeps(std::initializer_list<const char*> texts) {
  std::vector<Sweep> sweeps;
  // The result is dereferenced unchecked, so each text must be a valid sweep.
  for (const char* text : texts) sweeps.push_back(*ParseSweep(text));
  return sweeps;
}

// A batch, a sweep of one parameter and one of two, in every format.
TEST(ChartPicture, EveryFormatOfEveryKindIsAWholeFile) {
  for (const auto& sweeps :
       {Sweeps({}), Sweeps({"loss=0,0.5"}), Sweeps({"loss=0,0.5", "fade=4,8"})}) {
    // The three cases give 1, 2 and 2 * 2 = 4 points, and the statistics are sized to match.
    const auto points = SweepPoints(ModelParameters{}, sweeps);
    const std::vector<BatchStatistics> stats(points.size(), SameRuns({18, 8, 9, 4}, 3));
    const ChartSubject subject{sweeps, points, stats};
    const std::string png = ChartPicture(subject, ChartFormat::Png);
    EXPECT_EQ(Decoded(png).size(), ChartPictureSize(subject)) << sweeps.size();

    QXmlStreamReader svg(QByteArray::fromStdString(ChartPicture(subject, ChartFormat::Svg)));
    ASSERT_TRUE(svg.readNextStartElement()) << sweeps.size();
    EXPECT_EQ(svg.name(), QStringLiteral("svg"));
    while (!svg.atEnd()) svg.readNext();
    // The reader stops at the end or at the first error, and a document cut short counts as an
    // error, so this covers the whole file and not just its root element.
    EXPECT_FALSE(svg.hasError()) << svg.errorString().toStdString();

    const std::string pdf = ChartPicture(subject, ChartFormat::Pdf);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(pdf.rfind("%PDF-", 0), 0u);
    std::size_t pages = 0;
    // The search text is also the beginning of "/Type /Pages", the node of the page tree.
    // Comparing 12 characters leaves those out, so only single pages are counted.
    for (std::size_t at = pdf.find("/Type /Page"); at != std::string::npos;
         at = pdf.find("/Type /Page", at + 1))
      pages += pdf.compare(at, 12, "/Type /Pages") != 0;
    EXPECT_EQ(pages, 1u) << sweeps.size();
  }
}

// The caption is drawn under the charts and carried in each format's own metadata.
TEST(ChartPicture, FilesCarryTheCaptionInTheirMetadata) {
  const auto sweeps = Sweeps({"loss=0,0.5"});
  const auto points = SweepPoints(ModelParameters{}, sweeps);
  const std::vector<BatchStatistics> stats(points.size(), SameRuns({18, 8, 9, 4}, 3));
  // First seed 7 and 3 runs: the last seed is 7 + 3 - 1 = 9, as the caption below says.
  const BatchDesign design{ModelParameters{}, sweeps, points, 7, 3};
  const std::string caption = ChartCaption(design);
  EXPECT_EQ(caption,
            "Quillane: 3 runs per point, seeds 7 to 9; default parameters; sweeps loss 0 "
            "to 0.5 (2 values)");
  const ChartSubject subject{sweeps, points, stats, caption};
  const QString expected = QString::fromStdString(caption);

  const QImage png = Decoded(ChartPicture(subject, ChartFormat::Png));
  EXPECT_EQ(png.text(QStringLiteral("Description")), expected);
  EXPECT_EQ(png.text(QStringLiteral("Software")), QStringLiteral("Quillane"));

  QXmlStreamReader svg(QByteArray::fromStdString(ChartPicture(subject, ChartFormat::Svg)));
  QString description;
  while (!svg.atEnd())
    if (svg.readNext() == QXmlStreamReader::StartElement && svg.name() == QStringLiteral("desc"))
      description = svg.readElementText();
  EXPECT_EQ(description, expected);

  // The document information's title: a PDF string of UTF-16, big-endian after its byte-order
  // mark, with the bytes '(', ')' and '\\' escaped.
  const std::string pdf = ChartPicture(subject, ChartFormat::Pdf);
  const QString title = QStringLiteral("Quillane charts: ") + expected;
  std::string utf16 = "/Title (\xfe\xff";
  for (const QChar c : title)
    for (const char byte : {static_cast<char>(c.unicode() >> 8), static_cast<char>(c.unicode())}) {
      // The caption's "(2 values)" exercises this: '(' is U+0028 and becomes the bytes 00 5C 28.
      if (byte == '(' || byte == ')' || byte == '\\') utf16 += '\\';
      utf16 += byte;
    }
  // The unescaped ')' closes the PDF string, so the title must end where the caption does.
  EXPECT_NE(pdf.find(utf16 + ")"), std::string::npos);
}

// Gathers the statistics of every point of a batch, as quillane-sim does.
struct Gather final : BatchConsumer {
  std::vector<BatchStatistics> points;
  bool Take(const RunRecord& run, std::string_view) override {
    // Only ever grows: with two entries held, a run of point 3 makes it four, and a run of point 0
    // after that leaves the length alone.
    points.resize(std::max<std::size_t>(points.size(), run.point + 1));
    points[run.point].Add(run.results);
    return true;
  }
};

// Each test gets its own fixture object and so its own scratch folder. Sim joins `args` to the
// command as they are, so callers must quote whatever the shell would split.
class PlotOption : public ::testing::Test {
 protected:
  testing::ProgramResult Sim(const std::string& args) const {
    // Appended piece by piece, which keeps GCC 12's bogus -Warray-bounds quiet.
    std::string command = QUILLANE_SIM_PATH;
    command += ' ';
    command += args;
    return testing::RunProgram(command, scratch.Dir() / "stderr.txt");
  }
  Scratch scratch;
};

TEST_F(PlotOption, DrawsThePictureOfTheBatchsStatistics) {
  for (const auto& sweeps : {Sweeps({}), Sweeps({"loss=0.1,0.4"})}) {
    const std::string file = scratch.Path("charts.svg");
    std::string args = "--runs 300 --seed 9 --quiet --plot " + file;
    // Only the name is taken from the sweep; the values are written out again and must stay the
    // same as those in the loop's list.
    for (const Sweep& s : sweeps) args += " --sweep " + std::string(s.parameter->name) + "=0.1,0.4";
    const auto result = Sim(args);
    ASSERT_EQ(result.status, 0) << result.err;

    // Repeats the command line in this process: the same runs, first seed and points must give the
    // same statistics.
    BatchPlan plan;
    plan.runs = 300;
    plan.firstSeed = 9;
    plan.points = SweepPoints(ModelParameters{}, sweeps);
    Gather gather;
    const std::atomic<bool> stop = false;
    ASSERT_EQ(RunBatch(plan, gather, stop), BatchEnd::Completed);
    const std::string caption = ChartCaption({ModelParameters{}, sweeps, plan.points, 9, 300});
    // Compares the whole file byte for byte, so the caption and the drawing must both depend on
    // nothing but the batch.
    EXPECT_EQ(Contents(file),
              ChartPicture({sweeps, plan.points, gather.points, caption}, ChartFormat::Svg));
  }
}

// A fit's chart carries its caption as a batch's does: drawn under the charts and in the picture's
// metadata, naming the data, the fit's settings, the free parameters and what the fit took.
TEST_F(PlotOption, AFitsChartCarriesItsCaption) {
  // The per-run CSV of a batch serves as the data of the fit; its 20 runs are the 20 participants
  // in the caption.
  const std::string data = scratch.Path("d.csv");
  ASSERT_EQ(Sim("--runs 20 --seed 3 --quiet --csv " + data).status, 0);
  const std::string png = scratch.Path("fit.png");
  const auto fit = Sim("fit " + data +
                       " --free loss --free exponent=1:5 --set fade=4 --seed 1 --particles 30"
                       " --max-simulations 100 --quiet --plot " +
                       png);
  ASSERT_EQ(fit.status, 0) << fit.err;
  const QImage picture = Decoded(Contents(png));
  const std::string caption = picture.text(QStringLiteral("Description")).toStdString();
  // A free parameter without a range shows its full one, loss 0 to 1, while exponent shows the 1:5
  // it was given.
  const std::string expected = "Quillane fit of " + data +
                               ": 20 participants, seed 1, 30 particles; fade=4; free loss 0 to "
                               "1, exponent 1 to 5; ";
  // The text between this beginning and the ending checked next is left open, as it reports what
  // the fit took.
  EXPECT_EQ(caption.substr(0, expected.size()), expected);
  EXPECT_TRUE(caption.ends_with(" data sets simulated")) << caption;
  EXPECT_EQ(picture.text(QStringLiteral("Software")), QStringLiteral("Quillane"));
}

TEST_F(PlotOption, RefusesWhatItCannotWriteAndLeavesNothing) {
  struct Case {
    std::string args;
    int status;
    std::string err;
  };
  // The name ends in .png, so it passes the check of options and fails only when the file is
  // created: status 1, not 2.
  const std::string missing = scratch.Path("no/such/folder.png");
  const Case cases[] = {
      {"--runs 10 --plot " + scratch.Path("c.jpg"), 2,
       "--plot takes a file name ending in .png, .svg or .pdf, not '" + scratch.Path("c.jpg") +
           "'"},
      {"--runs 10 --plot " + scratch.Path("c"), 2, "--plot takes a file name ending in"},
      {"--plot " + scratch.Path("c.png"), 2, "need --runs"},
      {"--runs 10 --plot", 2, "--plot needs a value"},
      {"--runs 10 --seed 1 --plot " + missing, 1, "cannot create " + missing},
  };
  for (const Case& c : cases) {
    const auto result = Sim(c.args);
    EXPECT_EQ(result.status, c.status) << c.args;
    EXPECT_NE(result.err.find(c.err), std::string::npos) << c.args << ": " << result.err;
    // The listing must be empty after each case, so neither a picture nor the captured stderr may
    // stay behind.
    EXPECT_EQ(testing::Listing(scratch.Dir()), std::vector<std::string>{}) << c.args;
  }
}

}  // namespace
}  // namespace quillane
