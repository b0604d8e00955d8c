/*
 * Runs the simulator as a separate process to show that a batch cut into shards and merged gives
 * the same bytes as the batch run whole, and that unusable input is refused. RunShard leaves a
 * state and a CSV under fixed names in the scratch folder, and States and JoinedCsv find them
 * again by those names, so the shards have to be run first. Refusals are checked by exit status, 1
 * for files that cannot be merged and 2 for a wrong command line, together with the message and
 * the absence of output files.
 */
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "process.h"
#include "program_run.h"
#include "quillane/config.h"
#include "scratch.h"
#include "shard/state_file.h"
#include "shard/state_json.h"

namespace {

namespace fs = std::filesystem;
using quillane::testing::Contents;
using quillane::testing::ProgramResult;
using quillane::testing::Scratch;
using quillane::testing::WriteFile;

class ShardCli : public ::testing::Test {
 protected:
  // The arguments are joined into one command line that a shell reads: tests pass quotes and a
  // redirection with < in them. A path with spaces would have to be quoted by the caller.
  ProgramResult Sim(const std::string& args) const {
    return quillane::testing::RunProgram(std::string(QUILLANE_SIM_PATH) + " " + args,
                                         scratch.Path("stderr.txt"));
  }
  // Runs shard k of m with `threads` threads; its state is sK.json and its per-run CSV rK.csv.
  void RunShard(const std::string& batch, int k, int m, int threads) const {
    const std::string name = std::to_string(k);
    const ProgramResult r =
        Sim(batch + " --quiet --threads " + std::to_string(threads) + " --shard " + name + "/" +
            std::to_string(m) + " --state " + scratch.Path("s" + name + ".json") + " --csv " +
            scratch.Path("r" + name + ".csv"));
    // A failed ASSERT leaves only this helper, not the test that called it.
    ASSERT_EQ(r.status, 0) << r.err;
  }
  // prefix K suffix in the scratch folder.
  std::string ShardFile(const char* prefix, int k, const char* suffix) const {
    std::string name = prefix;
    name += std::to_string(k);
    name += suffix;
    return scratch.Path(name);
  }
  // The states of m shards, given last first.
  std::string States(int m) const {
    // The reversed order makes the merge sort out the sequence by itself. Each name is preceded by
    // a space, so the list can follow the word merge directly.
    std::string list;
    for (int k = m - 1; k >= 0; --k) {
      list += ' ';
      list += ShardFile("s", k, ".json");
    }
    return list;
  }
  // The shards' per-run CSVs with the header once, in shard order.
  std::string JoinedCsv(int m) const {
    std::string joined;
    for (int k = 0; k < m; ++k) {
      const std::string text = Contents(ShardFile("r", k, ".csv"));
      // Later shards lose everything up to their first newline, which is the header. A shard
      // without runs has nothing after it and adds nothing.
      joined += k == 0 ? text : text.substr(text.find('\n') + 1);
    }
    return joined;
  }

  Scratch scratch;
};

// Any number of shards and of threads, merged, give the whole batch's bytes: its summary or sweep
// table, its points CSV and its per-run CSV; shards may end inside a point, or be empty.
TEST_F(ShardCli, MergedShardsReportTheWholeBatch) {
  struct Case {
    std::string batch;
    std::vector<int> shardCounts;
  };
  // The first seed lies 615 below the largest 64-bit number, fewer than the 1500 runs of its
  // batch. The second batch has three points of 700 runs, so halves meet at run 1050, inside the
  // second point. The third has only 2 * 2 = 4 runs for 6 shards, so at least two shards are
  // empty. The last has 2 * 2 * 3 = 12 points, because linked parameters move together and add no
  // dimension.
  const std::vector<Case> cases = {
      {"--runs 1500 --seed 18446744073709551000", {1, 2, 3, 7}},
      {"--runs 700 --seed 9 --sweep loss=0:0.6:0.3 --set fade=4", {2, 5}},
      {"--runs 2 --seed 3 --sweep fade=2,3", {6}},
      // Three dimensions, the first of two linked parameters.
      {"--runs 30 --seed 5 --sweep b_desirable=2,4 --link b_undesirable=1,2 --sweep loss=0.1,0.2 "
       "--sweep fade=3,4,5",
       {4, 7}},
  };
  for (const Case& c : cases) {
    const ProgramResult whole = Sim(c.batch + " --quiet --points-csv " + scratch.Path("w.csv") +
                                    " --csv " + scratch.Path("wr.csv"));
    ASSERT_EQ(whole.status, 0) << whole.err;
    for (const int m : c.shardCounts) {
      SCOPED_TRACE(c.batch + " in " + std::to_string(m) + " shards");
      // Shards 0, 1, 2 and 3 use 1, 2, 3 and 1 threads, so the states that are merged come from
      // different thread counts. Each shard count writes over the files of the one before.
      for (int k = 0; k < m; ++k) RunShard(c.batch, k, m, 1 + k % 3);
      const ProgramResult merged =
          Sim("merge" + States(m) + " --points-csv " + scratch.Path("m.csv"));
      ASSERT_EQ(merged.status, 0) << merged.err;
      EXPECT_EQ(merged.out, whole.out);
      EXPECT_EQ(Contents(scratch.Path("m.csv")), Contents(scratch.Path("w.csv")));
      EXPECT_EQ(JoinedCsv(m), Contents(scratch.Path("wr.csv")));
    }
  }
}

// The share of runs at the clamp follows from the merged histograms: 1 without loss, 0 with it.
TEST_F(ShardCli, MergedShardsGiveTheShareOfRunsAtTheClamp) {
  const std::string batch = "--runs 300 --seed 5 --sweep loss=0,0.3";
  ASSERT_EQ(Sim(batch + " --quiet --points-csv " + scratch.Path("w.csv")).status, 0);
  for (int k = 0; k < 3; ++k) RunShard(batch, k, 3, 1);
  const ProgramResult merged = Sim("merge" + States(3) + " --points-csv " + scratch.Path("m.csv"));
  ASSERT_EQ(merged.status, 0) << merged.err;
  const std::string csv = Contents(scratch.Path("m.csv"));
  EXPECT_EQ(csv, Contents(scratch.Path("w.csv")));
  std::istringstream lines(csv);
  std::vector<std::string> last;
  // Keeps what follows the last comma of each line, which is the last column: its header and then
  // one value for each of the two points.
  for (std::string line; std::getline(lines, line);)
    last.push_back(line.substr(line.rfind(',') + 1));
  EXPECT_EQ(last, (std::vector<std::string>{"z_a_clamped", "1", "0"}));
}

// The state merge writes is that of the whole batch run with --state, and merges again alone; the
// charts drawn from the merged statistics are the whole batch's.
TEST_F(ShardCli, MergedStateAndChartsAreTheWholeBatchs) {
  // The batches differ in what a state has to carry: a plain sweep, several sweeps with a linked
  // parameter, and a sweep over named accounts. In the last one 6 points of 30 runs make 180, so
  // each of the 4 shards holds 45 runs and ends inside a point or on its edge.
  for (const std::string batch :
       {"--runs 900 --seed 4 --sweep loss=0.1,0.2",
        "--runs 20 --seed 4 --sweep loss=0.1,0.2 --sweep fade=3,4 --link exponent=1,3 "
        "--sweep a_desirable=10,12",
        "--runs 30 --seed 4 --sweep account=exemplar,associative,regression --sweep "
        "a_desirable=10,12"}) {
    SCOPED_TRACE(batch);
    // A build without Qt draws no charts.
    const auto plotTo = [&](const char* name) {
      return QUILLANE_HAS_CHARTS ? " --plot " + scratch.Path(name) : std::string();
    };
    ASSERT_EQ(
        Sim(batch + " --quiet --state " + scratch.Path("whole.json") + plotTo("whole.svg")).status,
        0);
    for (int k = 0; k < 4; ++k) RunShard(batch, k, 4, 2);
    const ProgramResult merged =
        Sim("merge" + States(4) + " --state " + scratch.Path("m.json") + plotTo("m.svg"));
    ASSERT_EQ(merged.status, 0) << merged.err;
    EXPECT_EQ(Contents(scratch.Path("m.json")), Contents(scratch.Path("whole.json")));
    if (QUILLANE_HAS_CHARTS) {
      EXPECT_EQ(Contents(scratch.Path("m.svg")), Contents(scratch.Path("whole.svg")));
    }
    // The merged state covers the whole batch, so it is accepted as the only input and must give
    // the same report again.
    EXPECT_EQ(Sim("merge " + scratch.Path("m.json")).out, merged.out);
  }
}

// Shards merged in stages, as a tree: each stage of shards in a row gives their state (one shard's
// own bytes when alone, and nothing on stdout), and the stages merged give the bytes of merging all
// at once; the names may come from a file or from standard input.
TEST_F(ShardCli, ShardsMergeInStagesToTheSameBytes) {
  struct Case {
    std::string batch;
    int shards;
    std::vector<std::vector<int>> stages;  // shards in a row, merged first
  };
  // The first two stages of a case must adjoin, because they are merged into one state further
  // down: {4} and {1, 2, 3} give shards 1 to 4. Stages may stand in any order otherwise, as the
  // third case shows. In the second case the first two stages are already the whole batch.
  const std::vector<Case> cases = {
      {"--runs 700 --seed 9 --sweep loss=0:0.6:0.3 --set fade=4", 7, {{0, 1, 2}, {3, 4}, {5}, {6}}},
      {"--runs 2 --seed 3 --sweep fade=2,3", 6, {{0, 1, 2}, {3, 4, 5}}},
      {"--runs 1500 --seed 18446744073709551000", 5, {{4}, {1, 2, 3}, {0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.batch);
    for (int k = 0; k < c.shards; ++k) RunShard(c.batch, k, c.shards, 1);
    const ProgramResult all = Sim("merge" + States(c.shards) + " --points-csv " +
                                  scratch.Path("all.csv") + " --state " + scratch.Path("all.json"));
    ASSERT_EQ(all.status, 0) << all.err;
    std::string stageList;
    for (std::size_t i = 0; i < c.stages.size(); ++i) {
      const std::string stage = scratch.Path("stage" + std::to_string(i) + ".json");
      std::string names;
      for (const int k : c.stages[i]) names += ShardFile("s", k, ".json") + "\n";
      // One name to a line. The file is written anew for each stage, so it holds the shards of
      // that stage only.
      WriteFile(scratch.Path("list.txt"), names);
      const ProgramResult r =
          Sim("merge --states-from " + scratch.Path("list.txt") + " --state " + stage);
      ASSERT_EQ(r.status, 0) << r.err;
      // A part of a batch has no report to print; the state file is the only result.
      EXPECT_EQ(r.out, "");
      if (c.stages[i].size() == 1) {
        EXPECT_EQ(Contents(stage), Contents(ShardFile("s", c.stages[i][0], ".json")));
      }
      stageList += stage + "\n";
    }
    // The first two stages merged again, then with the rest from standard input.
    const std::string first = scratch.Path("stage0.json"), second = scratch.Path("stage1.json");
    const std::string joined = scratch.Path("joined.json");
    ASSERT_EQ(Sim("merge " + first + " " + second + " --state " + joined).status, 0);
    std::string rest = joined + "\n";
    for (std::size_t i = 2; i < c.stages.size(); ++i)
      rest += scratch.Path("stage" + std::to_string(i) + ".json") + "\n";
    WriteFile(scratch.Path("rest.txt"), rest);
    // The same list is merged without and then with a state file as output, and the report and the
    // points must not depend on that. The shell feeds the list to standard input.
    for (const std::string& from :
         {"--states-from - < " + scratch.Path("rest.txt"),
          "--states-from - < " + scratch.Path("rest.txt") + " --state " + scratch.Path("m.json")}) {
      const ProgramResult merged = Sim("merge " + from + " --points-csv " + scratch.Path("m.csv"));
      ASSERT_EQ(merged.status, 0) << merged.err;
      EXPECT_EQ(merged.out, all.out);
      EXPECT_EQ(Contents(scratch.Path("m.csv")), Contents(scratch.Path("all.csv")));
    }
    EXPECT_EQ(Contents(scratch.Path("m.json")), Contents(scratch.Path("all.json")));
    // Removed so that the next batch cannot be compared with a state left over from this one.
    fs::remove(scratch.Path("m.json"));
  }
}

// Shards that are not the whole batch: without --state alone they are refused as ever, and a
// state of shards that are not in a row, or that overlap another, cannot be made.
TEST_F(ShardCli, StagesThatCannotBeMergedAreRefused) {
  const std::string batch = "--runs 60 --seed 1 --sweep loss=0,0.5";
  for (int k = 0; k < 5; ++k) RunShard(batch, k, 5, 1);
  const auto s = [&](int k) { return ShardFile("s", k, ".json"); };
  const std::string m = scratch.Path("m.json"), p = scratch.Path("p.csv");
  // A merged state of shards 1 and 2, used below both as a neighbour and as something that
  // overlaps.
  ASSERT_EQ(Sim("merge " + s(1) + " " + s(2) + " --state " + scratch.Path("s12.json")).status, 0);
  WriteFile(scratch.Path("long.txt"), std::string(5000, 'x') + "\n");
  // The second case shows that --state does not excuse missing shards once a points CSV is asked
  // for. In the third, shards 0 and 2 leave a gap, so even a state alone cannot be made. The
  // overlap is tried with the single shard named after the merged state and before it. /dev/zero
  // never ends a line, so the reader has to give up at a length limit instead of waiting for a
  // newline.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {s(0) + " " + s(1), "shards 2, 3, 4 of 5 are missing"},
      {s(0) + " " + s(1) + " --state " + m + " --points-csv " + p,
       "shards 2, 3, 4 of 5 are missing"},
      {s(0) + " " + s(2) + " --state " + m,
       "shard 1 of 5 is missing: no state file given has it; the shards of a merged state must be "
       "in a row"},
      {s(0) + " " + scratch.Path("s12.json") + " " + s(2) + " --state " + m,
       s(2) + ": shard 2 of 5 overlaps shards 1 to 2 of 5 of " + scratch.Path("s12.json")},
      {scratch.Path("s12.json") + " " + s(1) + " --state " + m,
       s(1) + ": shard 1 of 5 overlaps shards 1 to 2 of 5 of " + scratch.Path("s12.json")},
      {"--states-from " + scratch.Path("none.txt") + " --state " + m,
       scratch.Path("none.txt") + ": cannot read"},
      {"--states-from " + scratch.Path("long.txt") + " --state " + m,
       scratch.Path("long.txt") + ": line 1 is longer than any file name"},
      {"--states-from /dev/zero --state " + m, "/dev/zero: line 1 is longer than any file name"},
  };
  for (const auto& [args, message] : cases) {
    SCOPED_TRACE(args);
    const ProgramResult r = Sim("merge " + args);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("quillane-sim: " + message), std::string::npos) << r.err;
    // No case here succeeds, so neither file can be left from an earlier one and each check speaks
    // for its own case.
    EXPECT_FALSE(fs::exists(m));
    EXPECT_FALSE(fs::exists(p));
  }
}

// Re-signs an edited state so that its checksum holds and the checks of its contents are reached.
std::string Signed(quillane::Json doc) {
  // The checksum covers the document without its own member, so the old one is taken out before
  // the text is dumped and the new one put in afterwards. The document is passed by value and the
  // caller's stays as it was.
  doc.erase(std::string(quillane::ChecksumKey));
  doc[std::string(quillane::ChecksumKey)] = quillane::Crc32(0, doc.dump());
  return doc.dump();
}

// A state file that cannot be used, or shards that do not make one batch: exit 1 with a message
// naming the file and the problem, and no output file written.
TEST_F(ShardCli, BadStatesAndShardsAreRefused) {
  // Two points of 60 runs make 120, so each of the 3 shards has 40. Shard 1 holds runs 40 to 79,
  // which are the last 20 of point 0 and the first 20 of point 1. The edits below rely on that 20.
  const std::string batch = "--runs 60 --seed 1 --sweep loss=0,0.5";
  for (int k = 0; k < 3; ++k) RunShard(batch, k, 3, 1);
  // The second --seed overrides the one in the batch, giving a valid shard of a different batch.
  ASSERT_EQ(
      Sim(batch + " --quiet --seed 2 --shard 1/3 --state " + scratch.Path("seed2.json")).status, 0);
  ASSERT_EQ(Sim(batch + " --quiet --shard 1/2 --state " + scratch.Path("of2.json")).status, 0);
  const std::string s0 = scratch.Path("s0.json"), s1 = scratch.Path("s1.json"),
                    s2 = scratch.Path("s2.json"), bad = scratch.Path("bad.json");
  const std::string good = Contents(s1);
  const quillane::Json doc = quillane::Json::parse(good);
  // Each edit starts from a new copy of the good state, so the cases do not add up, and is signed
  // again.
  const auto edited = [&](const std::string& pointer, const quillane::Json& value) {
    quillane::Json copy = doc;
    copy[quillane::Json::json_pointer(pointer)] = value;
    return Signed(copy);
  };
  // Changed in the raw text and not signed again, so the checksum no longer fits. The 14 is the
  // length of the text that is replaced.
  std::string unsignedEdit = good;
  unsignedEdit.replace(unsignedEdit.find("\"first_seed\":1"), 14, "\"first_seed\":7");
  // Not signed again either, yet the expected message is about the version: the version has to be
  // looked at before the checksum.
  std::string otherVersion = good;
  otherVersion.replace(otherVersion.find("\"format_version\":1"), 18, "\"format_version\":2");
  // 80,000 arrays, one in the other, where the version should be.
  std::string nested = good;
  // Must be refused for its depth, before anything descends through all the levels.
  nested.replace(nested.find("\"format_version\":1"), 18,
                 "\"format_version\":" + std::string(80000, '[') + std::string(80000, ']'));
  // Statistics of point 0 (20 runs, every z_A in one bin above 0) made to contradict each other.
  const auto word = [&](const std::string& pointer) {
    // Reads a value of the real state, so that an edit can be off by exactly one or two from what
    // was measured.
    return doc[quillane::Json::json_pointer(pointer)].get<std::uint64_t>();
  };
  const std::string stats = "/statistics/0/";
  const quillane::Json allBelow = {{"first_bin", 0}, {"counts", {20}}};
  // The histogram and the sign counts are changed together, so they agree with each other and
  // still add up to 20 runs. Only the sum, left as it was for values above 0, contradicts them.
  quillane::Json allNegative = doc;
  allNegative[quillane::Json::json_pointer(stats + "z_a_histogram")] = allBelow;
  allNegative[quillane::Json::json_pointer(stats + "z_a_positive")] = 0;
  allNegative[quillane::Json::json_pointer(stats + "z_a_negative")] = 20;

  struct Case {
    std::string content;  // of bad.json; none: not written
    std::string states;
    std::string message;
  };
  // Most edits break one relation and leave the rest intact. Two shards counted from shard 1 would
  // need the work items of shards 1 to 2, while 1 is outside the allowed count. 20 runs with 39
  // traces can fade 780 at most, so 781 is out of range. One more desirable recall for A no longer
  // fits B's, since the two share a fixed number of behaviours. Spaces after the state are valid
  // JSON, so that case can fail by its size alone.
  const std::vector<Case> cases = {
      {good.substr(0, good.size() / 2), s0 + " " + bad + " " + s2,
       bad + ": not a state file: its JSON ends early"},
      {"", s0 + " " + bad + " " + s2, bad + ": not a state file: its JSON ends early"},
      {"{\"format\": \"something else\"}", bad, bad + ": not a state file of quillane-sim"},
      {unsignedEdit, s0 + " " + bad + " " + s2, bad + ": changed or damaged since it was written"},
      {otherVersion, s0 + " " + bad + " " + s2,
       bad + ": state format version 2; this program reads version 1"},
      {edited("/statistics/0/z_a_positive", 0), s0 + " " + bad + " " + s2,
       bad + ": statistics[0]: z_a_positive, z_a_zero and z_a_negative do not add up to the runs"},
      {edited("/shard/first_item", 0), s0 + " " + bad + " " + s2,
       bad + ": shard: its work items are not those of shard 1 of 3"},
      {edited("/shard/shards", 2), s0 + " " + bad,
       bad + ": shard: its work items are not those of shards 1 to 2 of 3"},
      {edited("/shard/shards", 1), s0 + " " + bad + " " + s2, bad + ": shard.shards: not 2 to 2"},
      {edited("/statistics/0/z_a/sum/17", 1), s0 + " " + bad + " " + s2,
       bad + ": statistics[0].z_a.sum: out of range"},
      {edited("/batch/parameters/loss", "2"), s0 + " " + bad + " " + s2,
       bad + ": batch.parameters.loss"},
      {edited("/batch/sweeps/0/linked",
              quillane::Json::parse(R"([{"parameter": "fade", "values": ["3"]}])")),
       s0 + " " + bad + " " + s2,
       bad + ": batch.sweeps[0].linked[0].values: not as many values as loss"},
      {edited("/batch/sweeps/0/linked",
              quillane::Json::parse(R"([{"parameter": "fade", "values": ["3", "4"]}])")),
       s0 + " " + bad + " " + s2,
       bad + ": not a shard of the batch of " + s0 + ": its sweeps differ"},
      {nested, s0 + " " + bad + " " + s2, bad + ": not a state file: nested more than 32 deep"},
      {good + std::string(quillane::MaxStateBytes, ' '), s0 + " " + bad + " " + s2,
       bad + ": not a state file: larger than 32 MiB"},
      {{}, s0 + " /dev/zero", "/dev/zero: not a state file: larger than 32 MiB"},
      {{}, s0 + " /dev/urandom", "/dev/urandom: not a state file: larger than 32 MiB"},
      {edited(stats + "z_a/sum", quillane::Json(std::vector<std::uint64_t>(18, 0))),
       s0 + " " + bad + " " + s2, bad + ": statistics[0].z_a.sum: does not fit the histogram"},
      {Signed(allNegative), s0 + " " + bad + " " + s2,
       bad + ": statistics[0].z_a.sum: does not fit the histogram"},
      {edited(stats + "z_a/squares/16", 0), s0 + " " + bad + " " + s2,
       bad + ": statistics[0].z_a.squares: does not fit the histogram"},
      {edited(stats + "phi/squares/16", 0), s0 + " " + bad + " " + s2,
       bad + ": statistics[0].phi.squares: below the square of the sum divided by the runs"},
      {edited(stats + "recall/a_desirable/sum/0", word(stats + "recall/a_desirable/sum/0") + 1),
       s0 + " " + bad + " " + s2,
       bad + ": statistics[0].recall.b_desirable.sum: with a_desirable, not the behaviours"},
      {edited(stats + "recall/b_undesirable/squares/0",
              word(stats + "recall/b_undesirable/squares/0") + 2),
       s0 + " " + bad + " " + s2,
       bad + ": statistics[0].recall.b_undesirable.squares: does not follow from a_undesirable's"},
      {edited(stats + "recall/a_undesirable/squares/0", 0), s0 + " " + bad + " " + s2,
       bad + ": statistics[0].recall.a_undesirable.squares: not what values of 0 to 12 give"},
      {edited(stats + "faded/sum/0", 20 * 39 + 1), s0 + " " + bad + " " + s2,
       bad + ": statistics[0].faded.sum: out of range"},
      {edited("/program", "quillane-sim 1.0.0 (0123abc)"), s0 + " " + bad + " " + s2,
       bad + ": not a shard of the batch of " + s0 +
           ": it was run by quillane-sim 1.0.0 (0123abc), that file by " +
           doc["program"].get<std::string>() + "; states merge only with states of the same build"},
      {edited("/batch/account", "prototype"), s0 + " " + bad + " " + s2,
       bad + ": batch.account: unknown account 'prototype'"},
      {{}, s0 + " " + scratch.Path("none.json"), scratch.Path("none.json") + ": cannot read"},
      {{},
       s0 + " " + scratch.Path("seed2.json") + " " + s2,
       scratch.Path("seed2.json") + ": not a shard of the batch of " + s0 +
           ": its first seed differs"},
      {{},
       s0 + " " + scratch.Path("of2.json"),
       scratch.Path("of2.json") + ": not a shard of the batch of " + s0 + ": it is shard 1 of 2"},
      {{},
       s0 + " " + s1 + " " + s2 + " " + s1,
       s1 + ": shard 1 of 3 is given twice (also " + s1 + ")"},
      {{}, s2 + " " + s0, "shard 1 of 3 is missing"},
  };
  // Read after the valid runs and before the first merge, so that any change made by a refused
  // merge shows.
  const std::string package = Contents(scratch.Path("datapackage.json"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    // Empty content normally means that the case does not use bad.json. The exception is the case
    // of an empty file, recognised by its message, for which the file has to be written with
    // nothing in it.
    if (!c.content.empty() || c.message.find("ends early") != std::string::npos)
      WriteFile(bad, c.content);
    const ProgramResult r = Sim("merge " + c.states + " --points-csv " + scratch.Path("p.csv") +
                                " --state " + scratch.Path("m.json"));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    // Searched for and not compared whole, because some of the expected texts are only the
    // beginning of a message.
    EXPECT_NE(r.err.find("quillane-sim: " + c.message), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(scratch.Path("p.csv")));
    EXPECT_EQ(Contents(scratch.Path("datapackage.json")), package);  // the shards' own
    EXPECT_FALSE(fs::exists(scratch.Path("m.json")));
  }
}

// The parser would stop at a NUL byte and take the state for whole: what follows is refused.
// Fields of any length are quoted only in part, on one line.
TEST_F(ShardCli, StatesWithHiddenOrHugeContentsAreRefusedInOneShortLine) {
  // A batch of a single shard is complete, so its state can be merged alone and each refusal below
  // comes from the edit.
  RunShard("--runs 20 --seed 1", 0, 1, 1);
  const std::string good = Contents(scratch.Path("s0.json"));
  const quillane::Json doc = quillane::Json::parse(good);
  const std::string bad = scratch.Path("bad.json");
  const auto edited = [&](const std::string& member, const quillane::Json& value) {
    quillane::Json copy = doc;
    copy[member] = value;
    return Signed(copy);
  };
  const std::string huge(80000, 'v');
  std::string nulInside = good;
  nulInside[good.size() / 2] = '\0';
  std::string nulAfter = good;
  // The length is given because the text begins with a NUL, where a plain append would stop and
  // add nothing. The NUL lands at offset good.size(), which is the position the message has to
  // name.
  nulAfter.append("\0{\"more\": 1}\n", 14);
  struct Case {
    std::string content;
    std::string message;
  };
  // The two NUL cases are not signed again: their messages show that the bytes are searched before
  // the checksum matters. The other two put 80,000 characters into a value and into a member name.
  const std::vector<Case> cases = {
      {nulAfter, bad + ": not a state file: a NUL byte at byte " + std::to_string(good.size())},
      {nulInside,
       bad + ": not a state file: a NUL byte at byte " + std::to_string(good.size() / 2)},
      {edited("format_version", huge), bad + ": state format version \"vvv"},
      {edited("unexpected" + huge, 1), bad + ": its members are not"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message.substr(0, 120));
    WriteFile(bad, c.content);
    const ProgramResult r = Sim("merge " + bad);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    // The message has to stand at the very start of the error output, so nothing else may be
    // printed before it.
    EXPECT_EQ(r.err.rfind("quillane-sim: " + c.message, 0), 0u) << r.err.substr(0, 400);
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1);
    // Far below the 80,000 characters of the edited field, so quoting it in full would fail here.
    EXPECT_LT(r.err.size(), 600u);
  }
}

// "--" ends the options of merge: the names after it are state files, even one that begins with
// "-".
TEST_F(ShardCli, MergeTakesFileNamesAfterADoubleDash) {
  const std::string batch = "--runs 50 --seed 4";
  for (int k = 0; k < 2; ++k) RunShard(batch, k, 2, 1);
  fs::rename(scratch.Path("s0.json"), scratch.Path("-s0.json"));
  // Run from inside the scratch folder, because a full path in front of the name would hide its
  // leading dash. The path of the program must therefore be absolute.
  const ProgramResult merged =
      quillane::testing::RunProgram("cd " + scratch.Dir().string() + " && " + QUILLANE_SIM_PATH +
                                        " merge --points-csv p.csv -- -s0.json s1.json",
                                    scratch.Path("stderr.txt"));
  EXPECT_EQ(merged.status, 0) << merged.err;
  EXPECT_EQ(merged.out, Sim(batch).out);
  EXPECT_TRUE(fs::exists(scratch.Path("p.csv")));
  // The same names without the double dash: the first is now read as an option, which is a usage
  // error with status 2 and not a file error with status 1.
  const ProgramResult refused = quillane::testing::RunProgram(
      "cd " + scratch.Dir().string() + " && " + QUILLANE_SIM_PATH + " merge -s0.json s1.json",
      scratch.Path("stderr.txt"));
  EXPECT_EQ(refused.status, 2);
  EXPECT_NE(refused.err.find("unknown option '-s0.json'"), std::string::npos) << refused.err;
}

TEST_F(ShardCli, CommandLineMistakesAreUsageErrors) {
  // A build without Qt refuses every --plot first.
  const std::string noCharts = "--plot needs a quillane-sim built with Qt 6";
  // Shards count from 0, so 3/3 is already past the last one. The state files named here are not
  // created by the test: a mistake in the command line has to be reported before any file is
  // opened, which status 2 confirms.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"--runs 10 --shard 3/3 --state s.json", "--shard takes K/M"},
      {"--runs 10 --shard 1 --state s.json", "--shard takes K/M"},
      {"--runs 10 --shard 0/2", "--shard needs --state"},
      {"--shard 0/2 --state s.json", "need --runs"},
      {"--runs 10 --shard 0/2 --state s.json --points-csv p.csv", "give --points-csv and --plot"},
      {"--runs 10 --state - --csv -", "can have standard output"},
      {"merge", "merge needs the state files"},
      {"merge s.json --frobnicate", "unknown option '--frobnicate'"},
      {"merge s.json --states-from", "--states-from needs a value"},
      {"merge --states-from ''", "--states-from needs a file name"},
      {"merge s.json --plot chart.txt",
       QUILLANE_HAS_CHARTS ? "--plot takes a file name ending in .png, .svg or .pdf" : noCharts},
      {"--runs 10 --shard 0/2 --state s.json --plot p.svg",
       QUILLANE_HAS_CHARTS ? "give --points-csv and --plot to merge" : noCharts},
  };
  for (const auto& [args, message] : cases) {
    const ProgramResult r = Sim(args);
    EXPECT_EQ(r.status, 2) << args;
    EXPECT_NE(r.err.find(message), std::string::npos) << args << ": " << r.err;
  }
}

// A shard ended by a signal exits as interrupted and leaves no state file behind.
TEST_F(ShardCli, AKilledShardLeavesNoState) {
  const std::string state = scratch.Path("s.json");
  // Started directly and not through Sim, which would put its stderr.txt into the folder that has
  // to be empty at the end. The number of runs is large enough to keep the program busy until the
  // signal comes.
  quillane::testing::Launch launch(
      {QUILLANE_SIM_PATH, "--runs", "100000000", "--quiet", "--shard", "0/2", "--state", state});
  quillane::testing::Process sim(launch);
  // Without this wait the signal could arrive before any file exists, and the empty folder would
  // prove nothing about the cleaning up.
  ASSERT_TRUE(sim.WaitUntilWriting(scratch.Dir().string()));
  sim.Signal(SIGTERM);
  const quillane::testing::Exit end = sim.Wait();
  // The usual shell convention for an end by signal: SIGTERM is 15, so the status is 143.
  EXPECT_EQ(end.code, 128 + SIGTERM);
  // Stricter than looking for the state file alone: a temporary file left under another name fails
  // as well.
  EXPECT_TRUE(fs::is_empty(scratch.Dir()));
}

}  // namespace
