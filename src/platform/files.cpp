// Files, relative to the working folder: a small handle table over stdio.
#include <dirent.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/backend.h"
#include "platform/platform.h"

namespace {

constexpr int MAX_FILES = 16;

struct File {
  std::FILE* f = nullptr;
  bool failed = false;  // a read past the end or a failed write
};

File gFiles[MAX_FILES + 1];  // handle N is gFiles[N]; 0 is "none"

// When this run began, as file times go: set before main by the first use.
const timespec& RunStart() {
  static const timespec start = [] {
    timespec t{};
    clock_gettime(CLOCK_REALTIME, &t);
    return t;
  }();
  return start;
}
[[maybe_unused]] const timespec& gRunStartTaken = RunStart();

File* Get(int file) {
  if (file < 1 || file > MAX_FILES || !gFiles[file].f) return nullptr;
  return &gFiles[file];
}

// Opens without waiting (a FIFO or a device would block the game in open())
// and keeps the file only if it is a regular one; then back to blocking.
std::FILE* OpenRegular(const char* path, int flags, const char* mode) {
  const int fd = open(path, flags | O_NONBLOCK | O_CLOEXEC, 0644);
  if (fd < 0) return nullptr;
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || fcntl(fd, F_SETFL, flags & O_APPEND) != 0) {
    close(fd);
    errno = EINVAL;  // "not a regular file" to those who report it
    return nullptr;
  }
  if ((flags & O_ACCMODE) != O_RDONLY && ftruncate(fd, 0) != 0) {
    close(fd);
    return nullptr;
  }
  std::FILE* f = fdopen(fd, mode);
  if (!f) close(fd);
  return f;
}

int Open(const char* path, bool write) {
  if (!path) return 0;
  for (int i = 1; i <= MAX_FILES; ++i) {
    if (gFiles[i].f) continue;
    std::FILE* f = write ? OpenRegular(path, O_WRONLY | O_CREAT, "wb") : vzp::OpenRegularFile(path);
    if (!f) return 0;
    gFiles[i].f = f;
    gFiles[i].failed = false;
    return i;
  }
  std::fprintf(stderr, "varko-zeel: too many open files, cannot open %s\n", path);
  return 0;
}

}  // namespace

std::FILE* vzp::OpenRegularFile(const char* path) { return path ? OpenRegular(path, O_RDONLY, "rb") : nullptr; }

int FileType(const char* path) {
  struct stat st;
  if (!path || stat(path, &st) != 0) return 0;
  if (S_ISDIR(st.st_mode)) return 2;
  return S_ISREG(st.st_mode) ? 1 : 0;
}

long FileSize(const char* path) {
  struct stat st;
  if (!path || stat(path, &st) != 0 || !S_ISREG(st.st_mode)) return -1;
  return static_cast<long>(st.st_size);
}

int ReadFile(const char* path) { return Open(path, false); }
int WriteFile(const char* path) { return Open(path, true); }

int ReadInt(int file) {
  File* f = Get(file);
  if (!f) return 0;
  unsigned char b[4];
  if (std::fread(b, 1, 4, f->f) != 4) {
    f->failed = true;
    return 0;
  }
  const uint32_t v = uint32_t{b[0]} | uint32_t{b[1]} << 8 | uint32_t{b[2]} << 16 | uint32_t{b[3]} << 24;
  return static_cast<int32_t>(v);
}

int ReadBytes(int file, void* data, int count) {
  File* f = Get(file);
  if (!f || count <= 0 || !data) return 0;
  return static_cast<int>(std::fread(data, 1, static_cast<size_t>(count), f->f));
}

void WriteInt(int file, int value) {
  const uint32_t v = static_cast<uint32_t>(value);
  const unsigned char b[4] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
                              static_cast<unsigned char>(v >> 16), static_cast<unsigned char>(v >> 24)};
  WriteBytes(file, b, 4);
}

void WriteBytes(int file, const void* data, int count) {
  File* f = Get(file);
  if (!f || count <= 0 || !data) return;
  if (std::fwrite(data, 1, static_cast<size_t>(count), f->f) != static_cast<size_t>(count)) f->failed = true;
}

bool FileOk(int file) {
  File* f = Get(file);
  return f && !f->failed && !std::ferror(f->f);
}

bool CloseFile(int file) {
  File* f = Get(file);
  if (!f) return false;
  const bool ok = !f->failed && !std::ferror(f->f);
  const bool closed = std::fclose(f->f) == 0;
  f->f = nullptr;
  f->failed = false;
  return ok && closed;
}

bool DeleteFile(const char* path) { return path && std::remove(path) == 0; }

bool RenameFile(const char* from, const char* to) { return from && to && std::rename(from, to) == 0; }

bool ReplaceFile(const char* path, const void* data, int count) {
  if (!path || count < 0 || (count > 0 && !data)) return false;
  // Only a regular file (or nothing) is replaced: not a folder, a link or a
  // device that happens to bear the name.
  struct stat st;
  if (lstat(path, &st) == 0 && !S_ISREG(st.st_mode)) return false;
  // A fresh name beside the target, created here and now (O_EXCL): an
  // existing file, link or FIFO of any name is never written through.
  // No allocation: the game saves in the middle of play.
  char temp[4096];
  if (std::snprintf(temp, sizeof temp, "%s.XXXXXX", path) >= static_cast<int>(sizeof temp)) return false;
  const int fd = mkostemp(temp, O_CLOEXEC);
  if (fd < 0) return false;
  const char* bytes = static_cast<const char*>(data);
  bool ok = true;
  for (int done = 0; ok && done < count;) {
    const ssize_t n = write(fd, bytes + done, static_cast<size_t>(count - done));
    if (n > 0)
      done += static_cast<int>(n);
    else
      ok = false;
  }
  ok = fsync(fd) == 0 && ok;
  ok = close(fd) == 0 && ok;
  ok = ok && fchmodat(AT_FDCWD, temp, 0644, 0) == 0 && rename(temp, path) == 0;
  if (!ok) unlink(temp);
  return ok;
}

void RemoveStaleTemps(const char* path) {
  if (!path || !*path) return;
  const std::string whole = path;
  const size_t slash = whole.rfind('/');
  const std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : whole.substr(0, slash);
  const std::string prefix = (slash == std::string::npos ? whole : whole.substr(slash + 1)) + ".";
  DIR* d = opendir(dir.c_str());
  if (!d) return;
  const timespec& start = RunStart();
  while (dirent* e = readdir(d)) {
    const std::string name = e->d_name;
    // mkstemp's six characters, exactly.
    if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0) continue;
    bool temp = true;
    for (size_t i = prefix.size(); i < name.size(); ++i)
      temp = temp && std::isalnum(static_cast<unsigned char>(name[i]));
    if (!temp) continue;
    const std::string file = dir + "/" + name;
    struct stat st;
    if (lstat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    // A game running beside this one may be writing its file now.
    const bool older = st.st_mtim.tv_sec < start.tv_sec ||
                       (st.st_mtim.tv_sec == start.tv_sec && st.st_mtim.tv_nsec < start.tv_nsec);
    if (older) unlink(file.c_str());
  }
  closedir(d);
}

bool HoldFolderLock(const char* folder) {
#ifdef __EMSCRIPTEN__
  (void)folder;
  return true;  // one page, one game
#else
  if (!folder) return false;
  // Never closed: the lock lasts until the process ends.
  const int fd = open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return true;  // nothing to lock: nothing can be saved there either
  if (flock(fd, LOCK_EX | LOCK_NB) == 0) return true;
  const bool taken = errno == EWOULDBLOCK;
  close(fd);
  return !taken;
#endif
}
