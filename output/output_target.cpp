#include "output/output_target.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <optional>
#include <string_view>
#include <vector>

namespace quillane {
namespace {

// As many links as the kernel follows before it gives up with ELOOP.
constexpr int MaxLinks = 40;

bool IsNumber(std::string_view text) {
  return !text.empty() && text.size() <= 9 && text.find_first_not_of("0123456789") == text.npos;
}

// Whether a canonical folder is this process's descriptor folder: /proc/PID/fd, or
// /proc/PID/task/TID/fd (where /proc/thread-self/fd leads).
bool IsOwnDescriptorFolder(std::string_view folder) {
  const std::string own = "/proc/" + std::to_string(getpid()) + "/";
  if (!folder.starts_with(own)) return false;
  folder.remove_prefix(own.size());
  if (folder == "fd") return true;
  if (!folder.starts_with("task/") || !folder.ends_with("/fd")) return false;
  return IsNumber(folder.substr(5, folder.size() - 8));
}

std::optional<int> OwnDescriptor(const std::string& folder, const std::string& name) {
  if (!IsNumber(name)) return std::nullopt;
  char canonical[PATH_MAX];
  if (!realpath(folder.c_str(), canonical) || !IsOwnDescriptorFolder(canonical))
    return std::nullopt;
  return std::atoi(name.c_str());
}

std::optional<std::vector<int>> startingDescriptors;

// The open descriptors, from the process's descriptor folder; where it cannot be read, those of
// the first thousand that are open.
std::vector<int> OpenDescriptors() {
  std::vector<int> open;
  if (DIR* folder = opendir("/proc/self/fd")) {
    while (const dirent* entry = readdir(folder)) {
      const std::string_view name = entry->d_name;
      if (IsNumber(name) && std::atoi(entry->d_name) != dirfd(folder))
        open.push_back(std::atoi(entry->d_name));
    }
    closedir(folder);
  } else {
    for (int fd = 0; fd < 1024; ++fd)
      if (fcntl(fd, F_GETFD) != -1) open.push_back(fd);
  }
  std::ranges::sort(open);
  return open;
}

bool OpenAtStart(int fd) {
  return !startingDescriptors || std::ranges::binary_search(*startingDescriptors, fd);
}

OutputTarget Failed(int error) {
  OutputTarget target;
  target.error = error;
  return target;
}

OutputTarget Descriptor(int fd) {
  if (!OpenAtStart(fd)) return Failed(EBADF);
  OutputTarget target;
  target.kind = OutputTarget::Kind::Descriptor;
  target.descriptor = fd;
  return target;
}

// The link's text, read relative to the folder the link is in.
std::optional<std::string> LinkTarget(const std::string& path, const std::string& folder) {
  char text[PATH_MAX];
  const ssize_t length = readlink(path.c_str(), text, sizeof text);
  if (length < 0) return std::nullopt;
  if (static_cast<std::size_t>(length) == sizeof text) {
    errno = ENAMETOOLONG;
    return std::nullopt;
  }
  const std::string link(text, static_cast<std::size_t>(length));
  return link.starts_with('/') ? link : folder + "/" + link;
}

// A name that ends in "/" names a folder, which cannot be written as a file: say so when it is
// one, else why it is not.
OutputTarget FolderOnly(const std::string& folder) {
  struct stat info {};
  if (stat(folder.c_str(), &info) != 0) return Failed(errno);
  return Failed(S_ISDIR(info.st_mode) ? EISDIR : ENOTDIR);
}

}  // namespace

void RememberStartingDescriptors() {
  startingDescriptors = OpenDescriptors();
}

OutputTarget ResolveOutputTarget(const std::string& name) {
  if (name == "-") return Descriptor(STDOUT_FILENO);
  std::string path = name;
  for (int links = 0; links <= MaxLinks; ++links) {
    OutputTarget target;
    const std::size_t slash = path.rfind('/');
    target.folder = slash == path.npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    target.name = slash == path.npos ? path : path.substr(slash + 1);
    target.path = path;
    if (target.name.empty()) return FolderOnly(target.folder);
    if (const auto fd = OwnDescriptor(target.folder, target.name)) return Descriptor(*fd);
    if (lstat(path.c_str(), &target.info) != 0) {
      if (errno != ENOENT) return Failed(errno);
      target.kind = OutputTarget::Kind::New;
      return target;
    }
    const mode_t type = target.info.st_mode & S_IFMT;
    if (type == S_IFLNK) {
      const auto next = LinkTarget(path, target.folder);
      if (!next) return Failed(errno);
      path = *next;
      continue;
    }
    if (type == S_IFDIR) return Failed(EISDIR);
    target.kind = type == S_IFREG ? OutputTarget::Kind::Regular : OutputTarget::Kind::Device;
    return target;
  }
  return Failed(ELOOP);
}

}  // namespace quillane
