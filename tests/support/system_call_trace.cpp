/*
 * Runs a program under strace and turns the text file strace leaves into calls that can be asked
 * for their paths and strings. RunTraced writes the trace and ReadTrace cuts it into TracedCall
 * records; the remaining functions parse a record's Text afresh and keep nothing between calls.
 * The path functions rest on the "<path>" that strace's -y puts after a descriptor, so a trace
 * taken without it yields empty directories and paths.
 */
#include "support/system_call_trace.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "support/posix_only.h"

namespace qz::testing {

namespace fs = std::filesystem;

namespace {

constexpr const char* kStrace = "/usr/bin/strace";

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The text of a "<...>" that starts at `at`, or "" when none starts there.
std::string Annotation(std::string_view text, std::size_t at) {
  if (at >= text.size() || text[at] != '<') return "";
  std::size_t end = text.find('>', at);
  return end == std::string_view::npos ? "" : std::string(text.substr(at + 1, end - at - 1));
}

// The descriptor a call's first argument names, as "7" or "AT_FDCWD", and
// where its annotation begins.
std::size_t FirstDescriptorEnd(std::string_view arguments) {
  std::size_t at = 0;
  // 8 is the length of "AT_FDCWD", so in "AT_FDCWD</h>, ..." the result is the place of the "<".
  if (arguments.starts_with("AT_FDCWD")) return 8;
  while (at < arguments.size() && IsDigit(arguments[at])) ++at;
  // 0 means that the text starts with no descriptor, as when it starts with a quoted name.
  return at;
}

std::string_view Arguments(const TracedCall& call) {
  // The view returned points into call.Text, so the call must outlive it.
  std::string_view text = call.Text;
  std::size_t open = text.find('(');
  return open == std::string_view::npos ? std::string_view() : text.substr(open + 1);
}

std::string FirstDescriptorPath(const TracedCall& call) {
  std::string_view arguments = Arguments(call);
  std::size_t end = FirstDescriptorEnd(arguments);
  return end == 0 ? "" : Annotation(arguments, end);
}

// The path of the descriptor a call returned, "" when it returned none.
std::string ResultPath(const TracedCall& call) {
  // Searched from the end, because a quoted argument may hold " = " as well.
  std::size_t equals = call.Text.rfind(" = ");
  if (equals == std::string::npos) return "";
  std::string_view result = std::string_view(call.Text).substr(equals + 3);
  std::size_t end = 0;
  while (end < result.size() && IsDigit(result[end])) ++end;
  // "3</h/QZ.LOG>" gives end 1 and the path; a failed call's "-1 ENOENT" starts with no digit, so
  // end stays 0.
  return end == 0 ? "" : Annotation(result, end);
}

std::string Joined(const std::string& directory, const std::string& name) {
  // An absolute name replaces the directory. The normalising works on the text alone, so it also
  // suits a file that has since been renamed away.
  return (fs::path(directory) / name).lexically_normal().string();
}

// One escape of strace's string form at text[at] (just past the "\"); moves
// `at` past it.
char Unescaped(std::string_view text, std::size_t& at) {
  // The caller must make sure that a character follows the backslash; QuotedArguments checks this
  // first.
  char c = text[at++];
  switch (c) {
    case 'n':
      return '\n';
    case 'r':
      return '\r';
    case 't':
      return '\t';
    case 'v':
      return '\v';
    case 'f':
      return '\f';
    case 'x': {
      std::string digits(text.substr(at, 2));
      at += digits.size();
      return static_cast<char>(std::strtol(digits.c_str(), nullptr, 16));
    }
    default:
      break;
  }
  if (c < '0' || c > '7') return c;  // "\\", "\"" and the like
  // Octal escapes have one to three digits and stop at the first other character: "\101" goes 1,
  // 8, 65 and gives "A".
  int value = c - '0';
  for (int i = 0; i < 2 && at < text.size() && text[at] >= '0' && text[at] <= '7'; ++i) {
    value = value * 8 + (text[at++] - '0');
  }
  return static_cast<char>(value);
}

}  // namespace

bool StraceAvailable() { return kPosixSystem && access(kStrace, X_OK) == 0; }

std::vector<TracedCall> ReadTrace(const std::string& path) {
  std::vector<TracedCall> calls;
  std::map<std::string, int> seen;
  std::ifstream trace(path);
  for (std::string line; std::getline(trace, line);) {
    // "12345  name(...)": with -f each line begins with the process id.
    std::size_t start = 0;
    while (start < line.size() && IsDigit(line[start])) ++start;
    while (start < line.size() && line[start] == ' ') ++start;
    std::size_t open = line.find('(', start);
    // The markers need their own test, since such a line can hold a "(" too: "+++ killed by
    // SIGSEGV (core dumped) +++".
    if (open == std::string::npos || line.compare(start, 3, "---") == 0 || line.compare(start, 3, "+++") == 0) {
      continue;
    }
    TracedCall call;
    call.Name = line.substr(start, open - start);
    // A name not met before starts at 0 in the map, so its first call gets 1. Calls of all traced
    // processes share the count.
    call.Occurrence = ++seen[call.Name];
    call.Text = line.substr(start);
    calls.push_back(std::move(call));
  }
  return calls;
}

std::map<std::string, std::string> TracedEnvironment(const TempDir& host) {
  const char* sanitizer = std::getenv("ASAN_OPTIONS");
  // Options are separated by ":" and a later one overrides an earlier, so detect_leaks=0 goes last
  // and wins over a value inherited from the caller.
  std::string asan = sanitizer != nullptr && *sanitizer != '\0' ? std::string(sanitizer) + ":" : "";
  return {{"QZPATH", host.Path()}, {"ASAN_OPTIONS", asan + "detect_leaks=0"}};
}

RunResult RunTraced(const TempDir& host, const std::string& trace_path, const std::vector<std::string>& options,
                    const std::vector<std::string>& arguments) {
  // ReadTrace skips the process ids that -f brings. -s 256 raises strace's limit of 32 characters,
  // which would cut longer paths, and -o keeps the trace apart from the program's own output.
  std::vector<std::string> command = {kStrace, "-f", "-y", "-s", "256", "-o", trace_path};
  for (const std::string& option : options) {
    command.push_back("-e");
    command.push_back(option);
  }
  // strace takes the first word that is not an option as the program, so its own options must all
  // stand before this.
  for (const std::string& word : ProgramCommand(QZ_BINARY)) command.push_back(word);
  command.insert(command.end(), arguments.begin(), arguments.end());
  return RunCommand(command, TracedEnvironment(host), host.Path());
}

std::vector<std::string> QuotedArguments(const TracedCall& call) {
  std::vector<std::string> strings;
  std::string_view text = Arguments(call);
  for (std::size_t at = text.find('"'); at != std::string_view::npos; at = text.find('"', at)) {
    std::string value;
    for (++at; at < text.size() && text[at] != '"';) {
      // Escapes are consumed whole here, so an escaped quote does not end the string.
      if (text[at] == '\\' && at + 1 < text.size()) {
        ++at;
        value += Unescaped(text, at);
      } else {
        value += text[at++];
      }
    }
    // Steps over the closing quote, which the next search would otherwise take for an opening one.
    // After an unclosed string, `at` lies past the end and the search finds nothing.
    ++at;
    strings.push_back(std::move(value));
  }
  return strings;
}

std::string CallPath(const TracedCall& call) {
  if (call.Name == "openat" || call.Name.starts_with("rename")) {
    // The path on the returned descriptor is preferred; a failed openat has none and falls back to
    // the name joined to its directory.
    std::string opened = call.Name == "openat" ? ResultPath(call) : "";
    if (!opened.empty()) return opened;
    std::vector<std::string> names = QuotedArguments(call);
    if (names.empty()) return "";
    // Plain rename has no directory descriptor, so its name is returned as written, even when
    // relative.
    return call.Name == "rename" ? names[0] : Joined(FirstDescriptorPath(call), names[0]);
  }
  return FirstDescriptorPath(call);
}

std::string RenameTarget(const TracedCall& call) {
  std::vector<std::string> names = QuotedArguments(call);
  if (!call.Name.starts_with("rename") || names.size() < 2) return "";
  if (call.Name == "rename") return names[1];
  // renameat(olddir, "old", newdir, "new"): the new directory's annotation
  // follows the first string.
  std::string_view arguments = Arguments(call);
  std::size_t comma = arguments.find("\", ");
  if (comma == std::string_view::npos) return "";
  // Skips the quote, comma and space. From `AT_FDCWD</h>, "3.TMP", AT_FDCWD</h>, "3") = 0` the
  // rest starts at the second AT_FDCWD, and the result is "/h/3".
  std::string_view rest = arguments.substr(comma + 3);
  return Joined(Annotation(rest, FirstDescriptorEnd(rest)), names[1]);
}

bool Creates(const TracedCall& call) { return call.Text.find("O_CREAT") != std::string::npos; }

bool Injected(const TracedCall& call) { return call.Text.find("(INJECTED)") != std::string::npos; }

bool OnConsole(const TracedCall& call) {
  std::string_view arguments = Arguments(call);
  // The "<" keeps descriptors such as 12 from matching.
  return arguments.starts_with("1<") || arguments.starts_with("2<");
}

}  // namespace qz::testing
