// An installed game: the pictures and sounds in the install, found from the
// binary's own place, and the player's files in a folder of the player's.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "platform/backend.h"

namespace vzp {

namespace {

std::string Parent(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string BaseName(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool IsFolder(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

std::string InstalledDataDir(const std::string& binary) {
  if (binary.empty() || binary[0] != '/') return "";
  const std::string bindir = Parent(binary);
  const std::string name = BaseName(bindir);
  // The install puts the binary in bin/ (or games/, as Debian has it) and
  // the data in share/ beside it; a build tree has neither.
  if (name != "bin" && name != "games") return "";
  const std::string prefix = Parent(bindir);
  if (!IsFolder(prefix + "/share")) return "";
  return (prefix == "/" ? "" : prefix) + "/share/games/varko-zeel";
}

std::string InstalledDataDir() {
  char buf[4096];
  const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return "";
  return InstalledDataDir(std::string(buf, static_cast<size_t>(n)));
}

std::string PlayerDir() {
  // A relative XDG_DATA_HOME is to be ignored, as the XDG rules say.
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg && xdg[0] == '/') return std::string(xdg) + "/varko-zeel";
  const char* home = std::getenv("HOME");
  if (home && home[0] == '/') return std::string(home) + "/.local/share/varko-zeel";
  return "";
}

bool MakeFolders(const std::string& path) {
  if (path.empty()) return false;
  for (size_t at = 1; at <= path.size(); ++at) {
    if (at < path.size() && path[at] != '/') continue;
    const std::string part = path.substr(0, at);
    if (mkdir(part.c_str(), 0777) != 0 && errno != EEXIST) return false;
  }
  return IsFolder(path);
}

std::string ReadmeBeside(const std::string& dataDir) {
  const std::string tail = "/share/games/varko-zeel";
  if (dataDir.size() < tail.size() || dataDir.compare(dataDir.size() - tail.size(), tail.size(), tail) != 0) return "";
  const std::string path = dataDir.substr(0, dataDir.size() - tail.size()) + "/share/doc/varko-zeel/README.md";
  return FileType(path.c_str()) == 1 ? path : "";
}

}  // namespace vzp

using namespace vzp;

const char* DataFolder() {
  static std::string folder;
  folder = AssetsDir();
  if (folder.empty()) {
    char cwd[4096];
    folder = getcwd(cwd, sizeof cwd) ? cwd : ".";
  }
  return folder.c_str();
}

const char* InstalledReadme() {
  static const std::string readme = ReadmeBeside(InstalledDataDir());
  return readme.empty() ? nullptr : readme.c_str();
}
