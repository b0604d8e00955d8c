#pragma once

#include <sys/stat.h>

#include <string>

namespace quillane {

// What a file name given for output leads to, after following symbolic links.
struct OutputTarget {
  enum class Kind {
    Failed,      // `error` says why the name cannot be written
    New,         // nothing there yet: `name` in `folder` is to be created
    Regular,     // the regular file `name` in `folder`, described by `info`, is to be replaced
    Device,      // a device, FIFO or socket at `path`, to be written through
    Descriptor,  // this process's open descriptor `descriptor` (/dev/stdout, /dev/fd/N, "-")
  };
  Kind kind = Kind::Failed;
  int error = 0;
  std::string folder;
  std::string name;
  std::string path;
  struct stat info {};
  int descriptor = -1;
};

// Follows the chain of symbolic links the name ends in, as opening it would; a link into this
// process's descriptor folder (/proc/self/fd) stands for that descriptor. "-" is standard output.
// A descriptor the program did not have when it started (see RememberStartingDescriptors) is
// refused as closed (EBADF): it is one of the program's own files.
OutputTarget ResolveOutputTarget(const std::string& name);

// Remembers the descriptors open now, when the program starts (PrepareOutput calls it): only
// those can be outputs. Until it is called, any open descriptor can.
void RememberStartingDescriptors();

}  // namespace quillane
