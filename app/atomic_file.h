#pragma once

#include <string>
#include <string_view>

#include "app/byte_sink.h"

namespace quillane {

// A file that appears under its name only when it is complete: everything is written to a
// temporary file beside the target, which Commit moves into place. A file that is not committed
// (a failed write, an interrupted batch) is removed and leaves the target as it was.
class AtomicFile final : public ByteSink {
 public:
  // Creates the temporary file at once, so that a target that cannot be written is known before
  // any work is done. Check Ok().
  explicit AtomicFile(std::string target);
  ~AtomicFile() override;
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;

  bool Ok() const { return error_.empty(); }
  // Why the file could not be created or written, naming the file.
  const std::string& Error() const { return error_; }
  const std::string& TemporaryPath() const { return temporary_; }

  bool Write(std::string_view bytes) override;
  // Writes out what is buffered, syncs it to disk and renames the file to the target.
  bool Commit();
  // Removes the temporary file; the target is left as it was.
  void Discard();

 private:
  bool Flush();
  // Records the action that failed with the reason errno gives, and discards the file.
  bool Fail(const char* action);

  std::string target_;
  std::string temporary_;
  std::string buffer_;
  std::string error_;
  int fd_ = -1;
};

}  // namespace quillane
