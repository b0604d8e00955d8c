/*
 * Reduces every output and input name to a few text keys, so that two names clash when they share
 * a key. CheckDistinctOutputs works out the outputs' keys once, holds each input against them,
 * then compares the outputs pair by pair, and returns the first clash it meets. A name with no
 * keys clashes with nothing.
 */
#include "output/distinct_outputs.h"

#include <limits.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "base/shown_text.h"
#include "output/output_target.h"

namespace quillane {
namespace {

// An inode number is unique only within its device, so the key holds both: device 5, inode 12
// gives "file 5:12".
std::string FileKey(const struct stat& info) {
  return "file " + std::to_string(info.st_dev) + ":" + std::to_string(info.st_ino);
}

// What makes an output the same as another: none, one or two keys.
std::vector<std::string> KeysOf(const std::string& name) {
  const OutputTarget target = ResolveOutputTarget(name);
  switch (target.kind) {
    case OutputTarget::Kind::Failed:
      return {};  // refused when it is opened
    case OutputTarget::Kind::New: {
      char folder[PATH_MAX];
      // The file does not exist yet, so only its folder can be resolved: with /tmp as the current
      // folder, a.csv and ./a.csv both give "path /tmp/a.csv".
      if (!realpath(target.folder.c_str(), folder)) return {};
      return {"path " + std::string(folder) + "/" + target.name};
    }
    case OutputTarget::Kind::Regular:
      return {FileKey(target.info)};
    case OutputTarget::Kind::Device:
      if (S_ISCHR(target.info.st_mode)) return {};
      return {FileKey(target.info)};
    case OutputTarget::Kind::Descriptor: {
      // The number matches a second use of the descriptor even on a terminal; the file key added
      // below matches a redirected descriptor with an output that names the same file.
      std::vector<std::string> keys{"descriptor " + std::to_string(target.descriptor)};
      struct stat info {};
      if (fstat(target.descriptor, &info) == 0 && !S_ISCHR(info.st_mode))
        keys.push_back(FileKey(info));
      return keys;
    }
  }
  return {};
}

// What makes an input the same as an output: the file it leads to, unless it is a character
// device (read, as /dev/null is, without harm) or cannot be found (refused when it is read).
std::vector<std::string> InputKeysOf(const std::string& path) {
  struct stat info {};
  if (path == "-" || stat(path.c_str(), &info) != 0 || S_ISCHR(info.st_mode)) return {};
  std::vector<std::string> keys{FileKey(info)};
  // A new output has only a path key, so only this key can match one.
  if (char resolved[PATH_MAX]; realpath(path.c_str(), resolved))
    keys.push_back("path " + std::string(resolved));
  return keys;
}

bool Shared(const std::vector<std::string>& first, const std::vector<std::string>& second) {
  return std::ranges::any_of(
      second, [&](const std::string& key) { return std::ranges::find(first, key) != first.end(); });
}

std::string Shown(const NamedOutput& output) {
  return output.named ? output.option + " " + ShownPath(output.target) : output.option;
}

}  // namespace

Result<> CheckDistinctOutputs(std::span<const NamedOutput> outputs,
                              std::span<const NamedInput> inputs) {
  std::vector<std::vector<std::string>> keys;
  for (const NamedOutput& output : outputs) keys.push_back(KeysOf(output.target));
  for (const NamedInput& input : inputs) {
    const std::vector<std::string> read = InputKeysOf(input.path);
    for (std::size_t o = 0; o < outputs.size(); ++o)
      if (Shared(read, keys[o]))
        return UsageError(Shown(outputs[o]) + " is " + input.what + " " + ShownPath(input.path) +
                          ": an output never replaces an input");
  }
  // With three outputs the pairs are (0,1), (0,2), (1,2): none is compared with itself.
  for (std::size_t second = 0; second < outputs.size(); ++second)
    for (std::size_t first = 0; first < second; ++first)
      if (Shared(keys[first], keys[second]))
        return UsageError(Shown(outputs[first]) + " and " + Shown(outputs[second]) +
                          " are the same file");
  return {};
}

}  // namespace quillane
