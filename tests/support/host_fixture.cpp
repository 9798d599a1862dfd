// The portable part of the end-to-end support (support/host_fixture.h): the
// scratch hosts' files, the configurations, and runs of the real programs.
// Making a scratch directory and starting a program are the system's own:
// host_fixture_posix.cpp and host_fixture_windows.cpp.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/host_fixture.h"

namespace qz::testing {

namespace fs = std::filesystem;

TempDir::TempDir() : TempDir(fs::temp_directory_path().string()) {}

TempDir::~TempDir() {
  // A destructor must not throw, so the filesystem calls here take an error code and go on. An
  // iterator that fails becomes the end iterator, which stops the loop.
  std::error_code ignored;
  // Tests may have taken permissions away; give them back so everything goes.
  for (auto it = fs::recursive_directory_iterator(path_, ignored); it != fs::recursive_directory_iterator();
       it.increment(ignored)) {
    // Done before the increment, which is what descends into a directory, so one that a test had
    // locked can be opened by then.
    fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
  }
  fs::remove_all(path_, ignored);
}

void TempDir::Write(const std::string& relative, std::string_view bytes) const {
  fs::path path = PathOf(relative);
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // This leaves only Write, not the calling test: the failure is recorded and the test goes on.
  ASSERT_TRUE(out.good()) << "cannot write " << path;
}

void TempDir::MakeDir(const std::string& relative) const { fs::create_directories(PathOf(relative)); }

std::string TempDir::Read(const std::string& relative) const {
  std::ifstream in(PathOf(relative), std::ios::binary);
  // EXPECT and not ASSERT, which cannot be used in a function that returns a value; when the file
  // cannot be opened the result is empty.
  EXPECT_TRUE(in.good()) << "cannot read " << PathOf(relative);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

bool TempDir::Exists(const std::string& relative) const { return fs::exists(PathOf(relative)); }

std::vector<std::string> TempDir::List(const std::string& relative) const {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(PathOf(relative))) names.push_back(entry.path().filename().string());
  // The order of directory iteration is unspecified, so tests could not compare whole lists
  // without the sort.
  std::sort(names.begin(), names.end());
  return names;
}

std::string CrLf(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

std::vector<std::pair<std::string, std::string>> StandardConfigEntries() {
  // A vector keeps the lines in the order they are added; a map would sort the keys.
  std::vector<std::pair<std::string, std::string>> entries;
  for (const char* key : {"DD", "LO", "DP", "TP", "UP", "SP", "CP", "MP", "SM", "BB", "LR"})
    entries.emplace_back(key, "");
  entries.emplace_back("LN", "1");
  entries.emplace_back("LD", "MAIN");
  const std::vector<std::pair<std::string, std::string>> colours = {
      {"WF", "11"}, {"WB", "0"}, {"DU", "14"}, {"DV", "0"}, {"OF", "9"}, {"OB", "0"},
      {"HF", "15"}, {"HB", "0"}, {"FG", "7"},  {"BG", "0"}, {"WR", "7"}, {"WS", "0"},
      {"TF", "7"},  {"TB", "0"}, {"WU", "7"},  {"WV", "0"}, {"CR", "7"}, {"CF", "0"}};
  entries.insert(entries.end(), colours.begin(), colours.end());
  for (const char* key :
       {"E0", "E1", "E2", "E3", "E4", "E5", "E6", "E7", "E8", "E9", "EA", "EB", "EC", "EE", "EF", "EG", "EH", "EI"}) {
    entries.emplace_back(key, std::string(key) == "E0" ? "C:\\QZ\\DSZ  ZMODEM" : "");
  }
  return entries;
}

std::string ConfigText(const std::vector<std::pair<std::string, std::string>>& entries) {
  std::string text;
  // An empty value still leaves the blank, so DD gives "DD " and the line end.
  for (const auto& [key, value] : entries) text += key + " " + value + "\r\n";
  return text;
}

std::string StandardConfig(const std::map<std::string, std::string>& overrides) {
  auto entries = StandardConfigEntries();
  // Each override used is struck from this copy, so what remains are keys the standard list lacks,
  // and these are appended in key order. With LN "2" and ZZ "x", the LN line changes in place and
  // a ZZ line follows the last one.
  std::map<std::string, std::string> pending = overrides;
  for (auto& [key, value] : entries) {
    auto found = pending.find(key);
    if (found == pending.end()) continue;
    value = found->second;
    pending.erase(found);
  }
  for (const auto& [key, value] : pending) entries.emplace_back(key, value);
  return ConfigText(entries);
}

RunResult RunCommand(const std::vector<std::string>& command, const std::map<std::string, std::string>& environment,
                     const std::string& cwd, bool capture_errors) {
  // The temporary lives to the end of this statement, so Finish has copied any caught errors into
  // the result before the destructor deletes their file. The default limit of 120 seconds applies.
  return StartedCommand(command, environment, cwd, capture_errors).Finish();
}

RunResult RunTool(const std::vector<std::string>& arguments, const std::map<std::string, std::string>& environment,
                  const std::string& cwd) {
  // May already hold an emulator ahead of the binary, so the arguments go at the end.
  std::vector<std::string> command = ProgramCommand(QZ_BINARY);
  command.insert(command.end(), arguments.begin(), arguments.end());
  return RunCommand(command, environment, cwd);
}

RunResult RunInHost(const TempDir& host, const std::vector<std::string>& arguments) {
  return RunTool(arguments, {{"QZPATH", host.Path()}}, host.Path());
}

}  // namespace qz::testing
