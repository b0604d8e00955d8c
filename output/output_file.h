#pragma once

#include <atomic>
#include <string>
#include <string_view>

#include "output/byte_sink.h"
#include "output/output_target.h"

namespace quillane {

// A file a program writes, which can never do harm:
// - A regular file, or a name that does not exist yet, appears only when complete: the bytes go to
//   an unnamed temporary file in the target's folder (a hidden named one where the filesystem has
//   no unnamed files), which Commit syncs and renames over the target. A replaced file's mode,
//   owner and group are kept (as far as the process may set them); a symbolic link is followed
//   and the file it leads to is replaced. A file the process could not open for writing is not
//   replaced either, as a shell's `>` would not write it. Until then the target is left as it
//   was, and nothing is left behind.
// - Anything else (a character device, a FIFO, a socket, /dev/stdout, /dev/fd/N, and "-" for
//   standard output) is written through in order, never replaced. A block device (a disk) is
//   refused.
// Once an interrupt has been caught (see interrupts.h), a write that is blocked or interrupted
// fails instead of going on.
class OutputFile final : public ByteSink {
 public:
  // How the temporary file of a regular target is made: Unnamed falls back to Named where the
  // filesystem refuses; Named is there so that the fallback can be tested on any filesystem.
  enum class Temporary { Unnamed, Named };

  // Opens the target (or creates the temporary file) at once, so that a target that cannot be
  // written is known before any work is done. Check Ok(). With a `cancel` flag, opening a FIFO
  // and writing to a pipe or device wait on a reader only until the flag is set, and then fail
  // ("Operation canceled"); for a window, whose user may give up on a reader that never comes.
  explicit OutputFile(std::string target, Temporary temporary = Temporary::Unnamed,
                      const std::atomic<bool>* cancel = nullptr);
  ~OutputFile() override;
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  bool Ok() const { return error_.empty(); }
  // The target as it was given.
  const std::string& Target() const { return target_; }
  // Why the file could not be created or written, naming the file.
  const std::string& Error() const { return error_; }

  bool Write(std::string_view bytes) override;
  // Writes out what is buffered; a regular target is synced and put in place. Several files that
  // belong together are put in place by an OutputSet instead.
  bool Commit();
  // Drops the temporary file and what is buffered; a regular target is left as it was.
  void Discard();

 private:
  friend class OutputSet;

  // The steps of Commit, which an OutputSet takes for all its files at once. Prepare writes out
  // and syncs everything (a device or FIFO is closed: what went through is final). Place puts a
  // regular target's file in place and keeps the file it replaced under a hidden name, so that
  // PutBack can undo it until Settle drops the old file and closes what is open.
  bool Prepare();
  bool Place();
  void PutBack();
  void Settle();

  bool OpenReplacement(const OutputTarget& target, Temporary temporary);
  bool OpenThrough(const OutputTarget& target);
  bool OpenFifoUnlessCancelled(const std::string& path);
  // Waits until the file can take bytes; false once cancelled.
  bool AwaitWritable();
  bool Flush();
  // Gives the unnamed temporary file the name `name` in the folder; errno tells why not.
  bool LinkAs(const std::string& name);
  // Records the action that failed with the reason `cause`, and discards the file.
  bool Fail(const char* action, int cause);

  std::string target_;  // as given, for messages
  std::string name_;    // of the file to replace, in its folder
  std::string linked_;  // the name the temporary file has in the folder while it has one
  std::string kept_;    // the hidden name of the replaced file, from Place until Settle
  std::string buffer_;
  std::string error_;
  const std::atomic<bool>* cancel_ = nullptr;
  int fd_ = -1;
  int folderFd_ = -1;
  bool replaces_ = false;  // the data go to a temporary file that Commit puts in place
  bool unnamed_ = false;
  bool existed_ = false;
  bool prepared_ = false;
  bool placed_ = false;
  bool replacedForGood_ = false;  // placed over a file that could not be kept: no way back
};

}  // namespace quillane
