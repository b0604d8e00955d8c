#include "shard/state_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <utility>

#include "base/shown_text.h"
#include "shard/state_json.h"

namespace quillane {
namespace {

// The whole file, or the reason it cannot be read.
bool ReadAll(const std::string& path, std::string& text, std::string& error) {
  const std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
  if (!file) {
    error = std::strerror(errno);
    return false;
  }
  char buffer[1 << 16];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, file.get())) > 0) text.append(buffer, n);
  if (std::ferror(file.get())) {
    error = std::strerror(errno);
    return false;
  }
  return true;
}

Json Parse(const std::string& text) {
  // The parser takes a NUL byte for the end of the text, and would leave what follows unread.
  if (const std::size_t nul = text.find('\0'); nul != std::string::npos)
    throw StateError("not a state file: a NUL byte at byte " + std::to_string(nul));
  try {
    return Json::parse(text);
  } catch (const Json::parse_error& e) {
    if (e.byte >= text.size()) throw StateError("not a state file: its JSON ends early");
    throw StateError("not a state file: not JSON at byte " + std::to_string(e.byte));
  }
}

// The member `key`, or null when there is none.
const Json& MemberOrNull(const Json& doc, std::string_view key) {
  static const Json null;
  const auto it = doc.find(key);
  return it == doc.end() ? null : *it;
}

// The checks that come before the contents: what the file is, and that it is as written.
void CheckEnvelope(Json& doc) {
  if (!doc.is_object() || MemberOrNull(doc, "format") != std::string(StateFormat))
    throw StateError("not a state file of quillane-sim");
  const Json& version = MemberOrNull(doc, "format_version");
  if (version != StateFormatVersion)
    throw StateError("state format version " + ShownText(version.dump()) +
                     "; this program reads version " + std::to_string(StateFormatVersion));
  const auto crc = doc.find(ChecksumKey);
  if (crc == doc.end() || !crc->is_number_unsigned())
    throw StateError("member '" + std::string(ChecksumKey) + "' is missing");
  const std::uint64_t expected = *crc;
  doc.erase(crc);
  if (Crc32(0, doc.dump()) != expected)
    throw StateError("changed or damaged since it was written: its checksum does not match");
}

BatchState ReadState(Json& doc) {
  CheckEnvelope(doc);
  if (doc.size() != 6 || !doc.contains("batch") || !doc.contains("program") ||
      !doc.contains("shard") || !doc.contains("statistics"))
    throw StateError(
        "its members are not batch, format, format_version, program, shard and "
        "statistics");
  BatchState state;
  if (!doc["program"].is_string()) throw StateError("program: not a string");
  state.program = doc["program"];
  state.design = ReadDesign(doc["batch"]);
  state.shard = ReadShard(doc["shard"], state.design);
  const Json& statistics = doc["statistics"];
  const ItemRange items = state.Items();
  const std::uint64_t runs = state.design.runs;
  const std::uint64_t first = items.Size() == 0 ? 0 : FirstPoint(items, runs);
  const std::uint64_t end = items.Size() == 0 ? 0 : EndPoint(items, runs);
  if (!statistics.is_array() || statistics.size() != end - first)
    throw StateError("statistics: not an array of the " + std::to_string(end - first) +
                     " points of the shard's work items");
  for (std::uint64_t p = first; p < end; ++p) {
    const PointRuns expected = RunsOfPoint(items, runs, p);
    const std::string at = "statistics[" + std::to_string(p - first) + "]";
    state.points.push_back(
        {expected, ReadPoint(statistics[p - first], expected, state.design, at)});
  }
  return state;
}

}  // namespace

StateWriter::StateWriter(ByteSink& sink, const BatchDesign& design, Shard shard,
                         std::string program)
    : sink_(sink), design_(design), shard_(shard), program_(std::move(program)) {}

bool StateWriter::Put(const std::string& text) {
  crc_ = Crc32(crc_, text);
  return sink_.Write(text);
}

// The members are written in the order in which the checksum sees them (by name), "statistics"
// last, so that the statistics can follow one by one.
bool StateWriter::Begin() {
  const Json head = {{"batch", DesignJson(design_)},
                     {"format", StateFormat},
                     {"format_version", StateFormatVersion},
                     {"program", program_},
                     {"shard", ShardJson(shard_, ShardItems(design_.WorkItems(), shard_))}};
  std::string text = head.dump();
  text.pop_back();  // the closing brace
  return Put(text + ",\"statistics\":[");
}

bool StateWriter::Add(std::uint64_t point, const BatchStatistics& stats) {
  const ItemRange items = ShardItems(design_.WorkItems(), shard_);
  const std::string text = PointJson(RunsOfPoint(items, design_.runs, point), stats).dump();
  const bool first = std::exchange(first_, false);
  return Put(first ? text : "," + text);
}

bool StateWriter::End() {
  if (!Put("]")) return false;
  const std::uint32_t crc = Crc32(crc_, "}");  // the end of the document the checksum sees
  return sink_.Write(",\"" + std::string(ChecksumKey) + "\":" + std::to_string(crc) + "}\n");
}

bool WriteState(ByteSink& sink, const BatchState& state) {
  StateWriter writer(sink, state.design, state.shard, state.program);
  if (!writer.Begin()) return false;
  for (const PointPart& part : state.points)
    if (!writer.Add(part.runs.point, part.stats)) return false;
  return writer.End();
}

StateRead ReadStateFile(const std::string& path) {
  const std::string shown = ShownPath(path);
  std::string text, error;
  if (!ReadAll(path, text, error)) return {std::nullopt, shown + ": cannot read: " + error};
  try {
    Json doc = Parse(text);
    text = std::string();  // the document holds it now
    return {ReadState(doc), {}};
  } catch (const StateError& e) {
    return {std::nullopt, shown + ": " + e.what()};
  } catch (const Json::exception&) {  // a part of a type that was not checked for
    return {std::nullopt, shown + ": not a state file of quillane-sim"};
  }
}

}  // namespace quillane
