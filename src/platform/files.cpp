// Files, relative to the working folder: a small handle table over stdio.
#include <sys/stat.h>

#include <cstdio>

#include "platform/platform.h"

namespace {

constexpr int MAX_FILES = 16;

struct File {
  std::FILE* f = nullptr;
  bool failed = false;  // a read past the end or a failed write
};

File gFiles[MAX_FILES + 1];  // handle N is gFiles[N]; 0 is "none"

File* Get(int file) {
  if (file < 1 || file > MAX_FILES || !gFiles[file].f) return nullptr;
  return &gFiles[file];
}

int Open(const char* path, const char* mode) {
  if (!path) return 0;
  for (int i = 1; i <= MAX_FILES; ++i) {
    if (gFiles[i].f) continue;
    std::FILE* f = std::fopen(path, mode);
    if (!f) return 0;
    gFiles[i].f = f;
    gFiles[i].failed = false;
    return i;
  }
  std::fprintf(stderr, "varko-zeel: too many open files, cannot open %s\n", path);
  return 0;
}

}  // namespace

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

int ReadFile(const char* path) { return FileType(path) == 1 ? Open(path, "rb") : 0; }
int WriteFile(const char* path) { return Open(path, "wb"); }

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
