// Runs the real game binary headless in a scratch working folder and reads
// back what it wrote: dumped state, logs, the save file.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

class Harness {
 public:
  Harness() {
    char pattern[] = "/tmp/vz-scenario-XXXXXX";
    dir_ = mkdtemp(pattern);
    // Data/ of the build, file by file, so that files the game writes (the
    // unlock marker) land in the scratch folder, not in the build.
    Sh("mkdir -p '" + dir_ + "/Data/Graphics' && for d in Graphics Sound Music; do mkdir -p '" +
       dir_ + "/Data/'$d; for f in '" VZ_GAME_DIR "'/Data/$d/*; do [ -f \"$f\" ] && ln -s \"$f\" '" +
       dir_ + "/Data/'$d/; done; done; rm -f '" + dir_ + "/Data/Graphics/1024.txt'");
  }
  ~Harness() { Sh("rm -rf '" + dir_ + "'"); }

  const std::string& Dir() const { return dir_; }
  std::string Path(const std::string& name) const { return dir_ + "/" + name; }

  void WriteText(const std::string& name, const std::string& text) const {
    std::ofstream(Path(name), std::ios::binary) << text;
  }
  std::string ReadText(const std::string& name) const {
    std::ifstream in(Path(name), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  bool Exists(const std::string& name) const {
    return std::ifstream(Path(name)).good();
  }

  // Runs the game with these arguments (after --headless --data DIR); returns
  // its exit status.
  int Run(const std::string& args) const {
    // Run from the scratch folder so that relative output names land there.
    const std::string cmd = "cd '" + dir_ + "' && '" VZ_BINARY_DIR "/varko-zeel' --headless --data '" +
                            dir_ + "' " + args + " 2>'" + dir_ + "/stderr.txt'";
    const int status = std::system(cmd.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  // One dumped state object per line (--dump-every).
  std::vector<std::string> DumpLines(const std::string& name) const {
    std::vector<std::string> lines;
    std::ifstream in(Path(name));
    for (std::string line; std::getline(in, line);)
      if (!line.empty()) lines.push_back(line);
    return lines;
  }
  std::vector<std::string> Lines(const std::string& name) const { return DumpLines(name); }

  // The integer value, or the index-th entry of the table, named key.
  static long Field(const std::string& json, const std::string& key, int index = -1) {
    const std::string tag = "\"" + key + "\":";
    size_t at = json.find(tag);
    if (at == std::string::npos) {
      ADD_FAILURE() << "no field " << key;
      return 0;
    }
    at += tag.size();
    if (index >= 0) {
      ++at;  // '['
      for (int i = 0; i < index; ++i) at = json.find(',', at) + 1;
    }
    return std::strtol(json.c_str() + at, nullptr, 10);
  }

  static void Sh(const std::string& cmd) { ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd; }

 private:
  std::string dir_;
};

// 14 little-endian integers, as the save file holds them.
inline std::string SaveBytes(const std::vector<int>& values) {
  std::string bytes;
  for (int v : values) {
    const unsigned u = static_cast<unsigned>(v);
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<char>((u >> (8 * i)) & 0xff));
  }
  return bytes;
}
