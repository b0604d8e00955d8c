#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "process.h"
#include "program_run.h"
#include "quillane/config.h"
#include "scratch.h"
#include "shard/state_json.h"

namespace {

namespace fs = std::filesystem;
using quillane::testing::Contents;
using quillane::testing::ProgramResult;
using quillane::testing::Scratch;
using quillane::testing::WriteFile;

class ShardCli : public ::testing::Test {
 protected:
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
  const std::vector<Case> cases = {
      {"--runs 1500 --seed 18446744073709551000", {1, 2, 3, 7}},
      {"--runs 700 --seed 9 --sweep loss=0:0.6:0.3 --set fade=4", {2, 5}},
      {"--runs 2 --seed 3 --sweep fade=2,3", {6}},
  };
  for (const Case& c : cases) {
    const ProgramResult whole = Sim(c.batch + " --quiet --points-csv " + scratch.Path("w.csv") +
                                    " --csv " + scratch.Path("wr.csv"));
    ASSERT_EQ(whole.status, 0) << whole.err;
    for (const int m : c.shardCounts) {
      SCOPED_TRACE(c.batch + " in " + std::to_string(m) + " shards");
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

// The state merge writes is that of the whole batch run with --state, and merges again alone; the
// charts drawn from the merged statistics are the whole batch's.
TEST_F(ShardCli, MergedStateAndChartsAreTheWholeBatchs) {
  const std::string batch = "--runs 900 --seed 4 --sweep loss=0.1,0.2";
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
  EXPECT_EQ(Sim("merge " + scratch.Path("m.json")).out, merged.out);
}

// Re-signs an edited state so that its checksum holds and the checks of its contents are reached.
std::string Signed(quillane::Json doc) {
  doc.erase(std::string(quillane::ChecksumKey));
  doc[std::string(quillane::ChecksumKey)] = quillane::Crc32(0, doc.dump());
  return doc.dump();
}

// A state file that cannot be used, or shards that do not make one batch: exit 1 with a message
// naming the file and the problem, and no output file written.
TEST_F(ShardCli, BadStatesAndShardsAreRefused) {
  const std::string batch = "--runs 60 --seed 1 --sweep loss=0,0.5";
  for (int k = 0; k < 3; ++k) RunShard(batch, k, 3, 1);
  ASSERT_EQ(
      Sim(batch + " --quiet --seed 2 --shard 1/3 --state " + scratch.Path("seed2.json")).status, 0);
  ASSERT_EQ(Sim(batch + " --quiet --shard 1/2 --state " + scratch.Path("of2.json")).status, 0);
  const std::string s0 = scratch.Path("s0.json"), s1 = scratch.Path("s1.json"),
                    s2 = scratch.Path("s2.json"), bad = scratch.Path("bad.json");
  const std::string good = Contents(s1);
  const quillane::Json doc = quillane::Json::parse(good);
  const auto edited = [&](const std::string& pointer, const quillane::Json& value) {
    quillane::Json copy = doc;
    copy[quillane::Json::json_pointer(pointer)] = value;
    return Signed(copy);
  };
  std::string unsignedEdit = good;
  unsignedEdit.replace(unsignedEdit.find("\"first_seed\":1"), 14, "\"first_seed\":7");
  std::string otherVersion = good;
  otherVersion.replace(otherVersion.find("\"format_version\":1"), 18, "\"format_version\":2");

  struct Case {
    std::string content;  // of bad.json; none: not written
    std::string states;
    std::string message;
  };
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
      {edited("/statistics/0/z_a/sum/17", 1), s0 + " " + bad + " " + s2,
       bad + ": statistics[0].z_a.sum: out of range"},
      {edited("/batch/parameters/loss", "2"), s0 + " " + bad + " " + s2,
       bad + ": batch.parameters.loss"},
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
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    if (!c.content.empty() || c.message.find("ends early") != std::string::npos)
      WriteFile(bad, c.content);
    const ProgramResult r = Sim("merge " + c.states + " --points-csv " + scratch.Path("p.csv") +
                                " --state " + scratch.Path("m.json"));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("quillane-sim: " + c.message), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(scratch.Path("p.csv")));
    EXPECT_FALSE(fs::exists(scratch.Path("m.json")));
  }
}

TEST_F(ShardCli, CommandLineMistakesAreUsageErrors) {
  // A build without Qt refuses every --plot first.
  const std::string noCharts = "--plot needs a quillane-sim built with Qt 6";
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"--runs 10 --shard 3/3 --state s.json", "--shard takes K/M"},
      {"--runs 10 --shard 1 --state s.json", "--shard takes K/M"},
      {"--runs 10 --shard 0/2", "--shard needs --state"},
      {"--shard 0/2 --state s.json", "need --runs"},
      {"--runs 10 --shard 0/2 --state s.json --points-csv p.csv", "give --points-csv and --plot"},
      {"--runs 10 --state - --csv -", "can have standard output"},
      {"merge", "merge needs the state files"},
      {"merge s.json --frobnicate", "unknown option '--frobnicate'"},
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
  quillane::testing::Launch launch(
      {QUILLANE_SIM_PATH, "--runs", "100000000", "--quiet", "--shard", "0/2", "--state", state});
  quillane::testing::Process sim(launch);
  ASSERT_TRUE(sim.WaitUntilWriting(scratch.Dir().string()));
  sim.Signal(SIGTERM);
  const quillane::testing::Exit end = sim.Wait();
  EXPECT_EQ(end.code, 128 + SIGTERM);
  EXPECT_TRUE(fs::is_empty(scratch.Dir()));
}

}  // namespace
