/*
 * Tests the public API from outside, mostly by doing a piece of work through it and comparing the
 * result with what the headless program prints for the equivalent command line. The comparisons
 * are of whole texts, so a changed digit or line break on either side fails them. Other tests
 * check observers, shard states and the kinds of errors. Batches report to a BatchObserver, and
 * each test makes its own scratch directory where it needs files.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <string>
#include <vector>

#include "error_of.h"
#include "program_run.h"
#include "quillane/batch.h"
#include "quillane/fit.h"
#include "quillane/output.h"
#include "quillane/parameters.h"
#include "quillane/report.h"
#include "quillane/run.h"
#include "quillane/shard.h"
#include "scratch.h"

namespace quillane {
namespace {

// The scratch directory lasts for this one call, so each command gets its own place for its error
// output.
testing::ProgramResult RunCommand(const std::string& command) {
  testing::Scratch scratch;
  return testing::RunProgram(command, scratch.Path("stderr"));
}

// Passes on the standard output alone; the exit status is dropped, so a command that fails shows
// up as a difference in the text.
std::string Sim(const std::string& args) {
  return RunCommand(std::string(QUILLANE_SIM_PATH).append(" ").append(args)).out;
}

// Ends every line with a newline, the last one too, to match the program's printed log.
std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

// Counts what it is told, and refuses the run numbered `refuseAt`.
class Counting final : public BatchObserver {
 public:
  // The default is a number that no run of these batches reaches, so nothing is refused.
  explicit Counting(std::uint64_t refuseAt = UINT64_MAX) : refuseAt_(refuseAt) {}
  bool Run(const RunRecord& run, std::string_view) override {
    // Counts before deciding, so the refused run is included in runs. The counters are plain
    // integers without a lock: the tests rely on RunBatch calling the observer from one thread at
    // a time, even with several workers.
    ++runs;
    return run.run != refuseAt_;
  }
  bool Point(std::uint64_t point, const BatchStatistics&) override {
    points.push_back(point);
    return true;
  }
  std::string RefusedBy() const override { return "refused"; }
  std::uint64_t runs = 0;
  std::vector<std::uint64_t> points;

 private:
  std::uint64_t refuseAt_;
};

// A class's figures from its rows, for the design it answered: its mean number and share of the
// undesirable behaviours given to B (no share of none), mean phi and the share favouring A.
TEST(Api, AClassIsSummedUpForTheDesignItAnswered) {
  testing::Scratch scratch;
  testing::WriteFile(scratch.Path("class.csv"),
                     "a_desirable,a_undesirable,b_desirable,b_undesirable\n20,6,7,6\n16,9,11,3\n");
  const Result<ObservedData> group = ReadFitData(scratch.Path("class.csv"), ModelParameters{});
  ASSERT_TRUE(group) << group.error().message;
  // B gets 6 undesirable behaviours in the first row and 3 in the second, a mean of 4.5 out of the
  // 12 that the design shows.
  const ClassFigures figures = ClassFiguresOf(*group, ModelParameters{});
  EXPECT_EQ(figures.participants, 2u);
  EXPECT_EQ(figures.undesirable, 12);
  EXPECT_EQ(figures.undesirableToB, 4.5);
  ASSERT_TRUE(figures.shareToB && figures.meanPhi);
  EXPECT_EQ(*figures.shareToB, 4.5 / 12);
  // phi = (ad - bc) / sqrt((a + b)(c + d)(a + c)(b + d)) of each student's table.
  EXPECT_NEAR(*figures.meanPhi, (78 / std::sqrt(109512.0) - 51 / std::sqrt(113400.0)) / 2, 1e-12);
  EXPECT_FALSE(figures.favoursA);
  // A design without undesirable behaviours: no share to speak of.
  ModelParameters none;
  // Both groups must lose their undesirable behaviours, so that the share would be 0 / 0; it is
  // then left unset instead of being a number.
  none.a_undesirable = none.b_undesirable = 0;
  testing::WriteFile(scratch.Path("none.csv"),
                     "a_desirable,a_undesirable,b_desirable,b_undesirable\n18,0,9,0\n");
  const Result<ObservedData> kind = ReadFitData(scratch.Path("none.csv"), none);
  ASSERT_TRUE(kind) << kind.error().message;
  EXPECT_EQ(ClassFiguresOf(*kind, none).undesirable, 0);
  EXPECT_FALSE(ClassFiguresOf(*kind, none).shareToB);
}

TEST(Api, ARunFromASeedIsTheHeadlessProgramsRun) {
  ModelParameters design;
  ASSERT_TRUE(SetParameter(design, "loss", "0.5"));
  const Result<SeededRun> run = RunSeed(42, design);
  ASSERT_TRUE(run) << run.error().message;
  EXPECT_EQ(run->log.size(), 10u);
  // Setting a parameter through the API must have the same effect as --set, down to the last
  // character of the log.
  EXPECT_EQ(Joined(run->log), Sim("--seed 42 --set loss=0.5"));
}

TEST(Api, SeedsFromTheClockAreReadExactlyAsDoubles) {
  for (int i = 0; i < 100; ++i) {
    const std::uint64_t seed = SeedFromClock();
    // A double holds every whole number below 2^53 exactly, so a seed in this range survives a
    // trip through a double, which the next check makes.
    ASSERT_LT(seed, std::uint64_t{1} << 53);
    ASSERT_EQ(static_cast<std::uint64_t>(static_cast<double>(seed)), seed);
  }
}

TEST(Api, ABatchReportsWhatTheHeadlessProgramPrints) {
  Batch batch{.runs = 500, .seed = 7, .threads = 2};
  batch.sweeps.push_back(*ReadSweep("exponent=1,5"));
  Counting observer;
  const std::atomic<bool> stop = false;
  const Result<BatchResult> result = RunBatch(batch, observer, stop);
  ASSERT_TRUE(result) << result.error().message;
  // Two swept values with 500 runs each make 1000 runs, and the points are reported once each, in
  // order.
  EXPECT_EQ(observer.runs, 1000u);
  EXPECT_EQ(observer.points, (std::vector<std::uint64_t>{0, 1}));
  // The command gives no thread count while the batch asks for 2: the figures must not depend on
  // how the work is divided.
  EXPECT_EQ(ReportText(result->design, result->points),
            Sim("--runs 500 --seed 7 --sweep exponent=1,5 --quiet"));
  EXPECT_EQ(PointsCsvText(result->design, result->points),
            Sim("--runs 500 --seed 7 --sweep exponent=1,5 --quiet --points-csv -"));
}

TEST(Api, RowsWrittenByTheObserverAreThePerRunCsv) {
  testing::Scratch scratch;
  const Batch batch{.runs = 300, .seed = 3};
  const Result<BatchDesign> design = DesignOf(batch);
  ASSERT_TRUE(design);
  OutputFile csv(scratch.Path("runs.csv"));
  // The writer is itself the observer. It gets the span of all work items, since this batch is not
  // split into shards.
  RunRowsWriter rows(*design, {0, design->WorkItems()}, &csv, nullptr);
  const std::atomic<bool> stop = false;
  ASSERT_TRUE(RunBatch(batch, rows, stop));
  // The file is read back only after Commit has succeeded.
  ASSERT_EQ(testing::ErrorOf(csv.Commit()), "");
  EXPECT_EQ(testing::Contents(scratch.Path("runs.csv")), Sim("--runs 300 --seed 3 --csv -"));
}

TEST(Api, ShardStatesMergeIntoTheWholeBatch) {
  testing::Scratch scratch;
  std::vector<std::string> states;
  for (const char* name : {"s0.json", "s1.json", "s2.json"}) {
    // Taken before the name is added, so the shards are numbered 0, 1 and 2.
    const auto k = static_cast<std::uint64_t>(states.size());
    states.push_back(scratch.Path(name));
    // 101 runs do not divide by 3, so the shards cannot all be of one size.
    Batch shard{.runs = 101, .seed = 9, .threads = 1};
    shard.shard = Shard{k, 3};
    const Result<BatchDesign> design = DesignOf(shard);
    ASSERT_TRUE(design);
    OutputFile file(states.back());
    StateWriter state(file, *design, *shard.shard, "api test");
    // The order matters: Begin, then one Add for each point while the batch runs, then End, and
    // only then the commit of the file.
    ASSERT_TRUE(state.Begin());
    class ToState final : public BatchObserver {
     public:
      explicit ToState(StateWriter& state) : state_(state) {}
      bool Point(std::uint64_t point, const BatchStatistics& stats) override {
        // A failed write returns false, which refuses the point and so makes RunBatch fail below.
        // The class holds only a reference, so the writer must outlive it.
        return state_.Add(point, stats).has_value();
      }

     private:
      StateWriter& state_;
    } observer(state);
    const std::atomic<bool> stop = false;
    ASSERT_TRUE(RunBatch(shard, observer, stop));
    ASSERT_TRUE(state.End());
    ASSERT_EQ(testing::ErrorOf(file.Commit()), "");
  }
  const Result<MergedBatch> merged = MergeStates(states);
  ASSERT_TRUE(merged) << merged.error().message;
  EXPECT_EQ(merged->program, "api test");
  const Batch whole{.runs = 101, .seed = 9};
  // The base class serves as an observer that ignores what it is told.
  BatchObserver quiet;
  const std::atomic<bool> stop = false;
  const Result<BatchResult> result = RunBatch(whole, quiet, stop);
  ASSERT_TRUE(result);
  // Compared for equality, not within a tolerance: merging three shards must give the very
  // statistics of the undivided batch.
  EXPECT_EQ(merged->points, result->points);
  // With the middle shard left out, the merge must fail rather than return part of a batch.
  EXPECT_FALSE(MergeStates({states[0], states[2]}));
}

// Each error is the kind and the line the command line reports for it.
TEST(Api, ErrorsSayWhatIsWrongAndOfWhichKind) {
  ModelParameters design;
  const Result<> unknown = SetParameter(design, "speed", "1");
  ASSERT_FALSE(unknown);
  EXPECT_EQ(unknown.error().kind, ErrorKind::Usage);
  EXPECT_EQ(unknown.error().message, "unknown parameter 'speed'");
  EXPECT_FALSE(SetParameter(design, "loss", "2"));
  // Neither an unknown name nor a value out of range may leave a trace in the design.
  EXPECT_EQ(design, ModelParameters{});
  // A step of 0.1 leads away from 0 when the range starts at 1.
  EXPECT_FALSE(ReadSweep("loss=1:0:0.1"));
  // Writing the field directly goes round the check in SetParameter, so CheckDesign, RunSeed and
  // DesignOf must each refuse the design themselves.
  design.fade = 100;
  EXPECT_EQ(CheckDesign(design).error().kind, ErrorKind::Usage);
  EXPECT_FALSE(RunSeed(1, design));
  for (const Batch& bad : {Batch{.runs = 0}, Batch{.runs = 1, .threads = MaxThreads + 1},
                           Batch{.runs = 1, .parameters = design}}) {
    const Result<BatchDesign> checked = DesignOf(bad);
    ASSERT_FALSE(checked);
    EXPECT_EQ(checked.error().kind, ErrorKind::Usage);
  }
  // A state file that cannot be read is a failure of the work, not a mistake in usage.
  EXPECT_EQ(MergeStates({"/nonexistent/state.json"}).error().kind, ErrorKind::Failure);
}

TEST(Api, AnObserverOrAStopEndsTheBatch) {
  const Batch batch{.runs = 5000, .seed = 1, .threads = 2};
  Counting refusing(10);
  const std::atomic<bool> go = false;
  const Result<BatchResult> refused = RunBatch(batch, refusing, go);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().kind, ErrorKind::Failure);
  EXPECT_EQ(refused.error().message, "refused");
  // Runs 0 to 10 are reported, the refused one included, and none after it, although two threads
  // are at work.
  EXPECT_EQ(refusing.runs, 11u);

  Counting counting;
  // Set before the batch starts, so not even one run may reach the observer.
  const std::atomic<bool> stop = true;
  const Result<BatchResult> stopped = RunBatch(batch, counting, stop);
  ASSERT_FALSE(stopped);
  EXPECT_EQ(stopped.error().kind, ErrorKind::Interrupted);
  EXPECT_EQ(counting.runs, 0u);
}

TEST(Api, TheExampleProgramPrintsTheHeadlessProgramsTable) {
  const testing::ProgramResult example = RunCommand(QUILLANE_EXAMPLE_PATH);
  ASSERT_EQ(example.status, 0) << example.err;
  const std::string table = Sim("--runs 2000 --seed 1 --sweep loss=0.1:0.5:0.2 --quiet");
  // The example prints more after the table, so only the beginning is compared. substr shortens
  // itself if the output is too short, and the check then fails with both texts shown.
  EXPECT_EQ(example.out.substr(0, table.size()), table);
  // 0.5 is the last of the three points 0.1, 0.3 and 0.5, so the example must have gone through
  // the whole sweep.
  EXPECT_NE(example.out.find("loss 0.5: mean z_A "), std::string::npos);
}

}  // namespace
}  // namespace quillane
