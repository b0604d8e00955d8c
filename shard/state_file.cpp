#include "shard/state_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <utility>

#include "base/engine_version.h"
#include "base/shown_text.h"
#include "shard/state_json.h"

namespace quillane {
namespace {

// The whole file, or the reason it cannot be read. Reads at most MaxStateBytes + 1 bytes, so
// that an endless source (/dev/zero, a FIFO that never ends) or a huge file costs no more.
Result<std::string> ReadAll(const std::string& path) {
  const std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
  if (!file) return Failed("cannot read: " + std::string(std::strerror(errno)));
  std::string text;
  char buffer[1 << 16];
  std::size_t n;
  while (text.size() <= MaxStateBytes && (n = std::fread(buffer, 1, sizeof buffer, file.get())) > 0)
    text.append(buffer, n);
  if (std::ferror(file.get())) return Failed("cannot read: " + std::string(std::strerror(errno)));
  if (text.size() > MaxStateBytes)
    return Failed("not a state file: larger than " + std::to_string(MaxStateBytes >> 20) +
                  " MiB, more than any state holds");
  return text;
}

// Objects and arrays are nested far less deep in a state; the bound keeps the parsed document
// shallow enough for the recursive dump of the checksum and of error messages.
constexpr int MaxNesting = 32;

// How deep the text's arrays and objects nest, outside strings, where the parser will find them;
// in text that is not JSON, no deeper than the parser gets before it stops. (A callback of the
// parser could count this too, but it takes time that grows with the square of an array's length.)
bool NestsTooDeep(std::string_view text) {
  int depth = 0;
  bool inString = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      if (c == '\\') {
        ++i;  // the escaped character
      } else {
        inString = c != '"';
      }
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > MaxNesting) return true;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return false;
}

Json Parse(const std::string& text) {
  // The parser takes a NUL byte for the end of the text, and would leave what follows unread.
  if (const std::size_t nul = text.find('\0'); nul != std::string::npos)
    throw StateError("not a state file: a NUL byte at byte " + std::to_string(nul));
  if (NestsTooDeep(text))
    throw StateError("not a state file: nested more than " + std::to_string(MaxNesting) + " deep");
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
  const ShardsHeld held = ReadShard(doc["shard"], state.design);
  state.shard = held.first;
  state.shards = held.shards;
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

std::string EngineProgram() {
  return "quillane-sim " + std::string(EngineVersion());
}

StateWriter::StateWriter(ByteSink& sink, const BatchDesign& design, Shard shard,
                         std::string program, std::uint64_t shards)
    : sink_(sink),
      design_(design),
      shard_(shard),
      shards_(shards),
      items_(ShardItems(design.WorkItems(), shard, shards)),
      program_(std::move(program)) {}

Result<> StateWriter::Put(const std::string& text) {
  crc_ = Crc32(crc_, text);
  return sink_.Write(text);
}

// The members are written in the order in which the checksum sees them (by name), "statistics"
// last, so that the statistics can follow one by one.
Result<> StateWriter::Begin() {
  const Json head = {{"batch", DesignJson(design_)},
                     {"format", StateFormat},
                     {"format_version", StateFormatVersion},
                     {"program", program_},
                     {"shard", ShardJson({shard_, shards_}, items_)}};
  std::string text = head.dump();
  text.pop_back();  // the closing brace
  return Put(text + ",\"statistics\":[");
}

Result<> StateWriter::Add(std::uint64_t point, const BatchStatistics& stats) {
  const std::string text = PointJson(RunsOfPoint(items_, design_.runs, point), stats).dump();
  const bool first = std::exchange(first_, false);
  return Put(first ? text : "," + text);
}

Result<> StateWriter::End() {
  if (Result<> put = Put("]"); !put) return put;
  const std::uint32_t crc = Crc32(crc_, "}");  // the end of the document the checksum sees
  return sink_.Write(",\"" + std::string(ChecksumKey) + "\":" + std::to_string(crc) + "}\n");
}

Result<> WriteState(ByteSink& sink, const BatchState& state) {
  StateWriter writer(sink, state.design, state.shard, state.program, state.shards);
  if (Result<> begun = writer.Begin(); !begun) return begun;
  for (const PointPart& part : state.points)
    if (Result<> added = writer.Add(part.runs.point, part.stats); !added) return added;
  return writer.End();
}

// The reading throws StateError (and nlohmann's exceptions) from deep in the document; they end
// here, as the one-line error of the file.
Result<BatchState> ReadStateFile(const std::string& path) {
  const std::string shown = ShownPath(path);
  Result<std::string> text = ReadAll(path);
  if (!text) return Failed(shown + ": " + text.error().message);
  try {
    Json doc = Parse(*text);
    *text = std::string();  // the document holds it now
    return ReadState(doc);
  } catch (const StateError& e) {
    return Failed(shown + ": " + e.what());
  } catch (const Json::exception&) {  // a part of a type that was not checked for
    return Failed(shown + ": not a state file of quillane-sim");
  }
}

}  // namespace quillane
