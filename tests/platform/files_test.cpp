// Files: little-endian integers, reading past the end, rename and delete.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/platform.h"

namespace {

class Files : public testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the unique name over the X's, so the template has to be a writable array and
    // not a string literal.
    char tmpl[] = "/tmp/vz-files-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string Path(const char* name) const { return dir_ + "/" + name; }
  std::string dir_;
};

TEST_F(Files, IntegersRoundTripLittleEndian) {
  // Eight values of four bytes make the 32 bytes checked below. 0x12345678 has four different
  // bytes and so reveals the byte order, while the negative values and INT_MIN check the sign.
  const int values[] = {0, 1, -1, 0x12345678, INT_MIN, INT_MAX, 255, -256};
  const std::string p = Path("save.vrk");
  int f = WriteFile(p.c_str());
  ASSERT_NE(f, 0);
  for (int v : values) WriteInt(f, v);
  EXPECT_TRUE(FileOk(f));
  EXPECT_TRUE(CloseFile(f));
  EXPECT_EQ(FileSize(p.c_str()), 32);

  // The bytes on disk, least significant first.
  std::FILE* raw = std::fopen(p.c_str(), "rb");
  unsigned char b[16];
  ASSERT_EQ(std::fread(b, 1, 16, raw), 16u);
  std::fclose(raw);
  const unsigned char want[16] = {0, 0, 0, 0, 1, 0, 0, 0, 0xff, 0xff, 0xff, 0xff, 0x78, 0x56, 0x34, 0x12};
  for (int i = 0; i < 16; ++i) EXPECT_EQ(b[i], want[i]) << i;

  f = ReadFile(p.c_str());
  ASSERT_NE(f, 0);
  for (int v : values) EXPECT_EQ(ReadInt(f), v);
  EXPECT_TRUE(FileOk(f));
  // A stored 0 reads the same as a failed read; only FileOk tells them apart.
  EXPECT_EQ(ReadInt(f), 0);  // past the end
  EXPECT_FALSE(FileOk(f));
  CloseFile(f);
}

TEST_F(Files, AShortLastIntegerReadsAsZeroAndFails) {
  const std::string p = Path("short");
  int f = WriteFile(p.c_str());
  WriteInt(f, 77);
  // Three stray bytes after one whole integer. They must not be handed back as a partly filled
  // value.
  WriteBytes(f, "abc", 3);
  CloseFile(f);
  f = ReadFile(p.c_str());
  EXPECT_EQ(ReadInt(f), 77);
  EXPECT_TRUE(FileOk(f));
  EXPECT_EQ(ReadInt(f), 0);
  EXPECT_FALSE(FileOk(f));
  CloseFile(f);
}

TEST_F(Files, TypesSizesRenameAndDelete) {
  const std::string a = Path("a.txt"), b = Path("b.txt");
  EXPECT_EQ(FileType(a.c_str()), 0);
  // A missing file has size -1, which keeps it apart from an empty one, whose size is 0.
  EXPECT_EQ(FileSize(a.c_str()), -1);
  EXPECT_EQ(FileType(dir_.c_str()), 2);
  EXPECT_EQ(FileSize(dir_.c_str()), -1);
  EXPECT_EQ(ReadFile(a.c_str()), 0);
  EXPECT_EQ(ReadFile(dir_.c_str()), 0);

  int f = WriteFile(a.c_str());
  WriteBytes(f, "hello", 5);
  CloseFile(f);
  f = WriteFile(b.c_str());
  WriteBytes(f, "old contents", 12);
  CloseFile(f);
  EXPECT_EQ(FileType(a.c_str()), 1);
  // The size drops from 12 to 5, so b now holds the contents of a.
  EXPECT_TRUE(RenameFile(a.c_str(), b.c_str()));  // replaces b
  EXPECT_EQ(FileType(a.c_str()), 0);
  EXPECT_EQ(FileSize(b.c_str()), 5);
  // Writing again empties the file.
  f = WriteFile(b.c_str());
  CloseFile(f);
  EXPECT_EQ(FileSize(b.c_str()), 0);
  EXPECT_TRUE(DeleteFile(b.c_str()));
  EXPECT_FALSE(DeleteFile(b.c_str()));
  EXPECT_FALSE(RenameFile(a.c_str(), b.c_str()));
}

TEST_F(Files, BadHandlesAndPathsAreHarmless) {
  EXPECT_EQ(WriteFile(Path("no/such/folder/x").c_str()), 0);
  EXPECT_EQ(ReadInt(0), 0);
  WriteInt(0, 5);
  WriteBytes(12345, "x", 1);
  EXPECT_FALSE(FileOk(0));
  EXPECT_FALSE(CloseFile(0));
  const int f = WriteFile(Path("c").c_str());
  EXPECT_TRUE(CloseFile(f));
  EXPECT_FALSE(CloseFile(f));  // already closed
}

// On a full disk (no file of this process can grow) a write fails; exits 0
// when CloseFile says so.
[[noreturn]] void WriteOnAFullDisk(const std::string& path) {
  // Going over the size limit raises SIGXFSZ, which kills the process by default. Once it is
  // ignored, the write returns an error instead.
  signal(SIGXFSZ, SIG_IGN);
  const rlimit none = {0, 0};
  setrlimit(RLIMIT_FSIZE, &none);
  const int f = WriteFile(path.c_str());
  // Exit code 2 keeps a failed open apart from an unreported write failure, which exits with 1.
  if (f == 0) std::exit(2);
  // These 20000 bytes should force a write before closing, so CloseFile must also remember an
  // earlier failure.
  for (int i = 0; i < 5000; ++i) WriteInt(f, i);  // more than stdio buffers
  std::exit(CloseFile(f) ? 1 : 0);
}

TEST_F(Files, AFailedWriteIsReported) {
  // The death test runs the function in a child process, so the file size limit and the ignored
  // signal do not reach the other tests.
  EXPECT_EXIT(WriteOnAFullDisk(Path("full.bin")), ::testing::ExitedWithCode(0), "");
}

// Only regular files are files: a FIFO or a device is neither read nor
// written, and opening one never waits for the other end.
TEST_F(Files, OnlyRegularFilesOpen) {
  const std::string pipe = Path("pipe"), folder = Path("folder"), plain = Path("plain");
  // A plain blocking open of a FIFO waits for a peer, and none exists here, so such an open would
  // hang the test.
  ASSERT_EQ(mkfifo(pipe.c_str(), 0644), 0);
  EXPECT_EQ(ReadFile(pipe.c_str()), 0);
  EXPECT_EQ(WriteFile(pipe.c_str()), 0);
  EXPECT_EQ(FileType(pipe.c_str()), 0);
  EXPECT_EQ(WriteFile("/dev/null"), 0);
  EXPECT_EQ(ReadFile("/dev/zero"), 0);
  ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
  EXPECT_EQ(ReadFile(folder.c_str()), 0);
  EXPECT_EQ(WriteFile(folder.c_str()), 0);
  const int f = WriteFile(plain.c_str());
  ASSERT_NE(f, 0);
  WriteInt(f, 7);
  EXPECT_TRUE(CloseFile(f));
  const int g = ReadFile(plain.c_str());
  ASSERT_NE(g, 0);
  EXPECT_EQ(ReadInt(g), 7);
  CloseFile(g);
}

}  // namespace
