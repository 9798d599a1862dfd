// Runs that go on from one another through the resume record. Random logs
// are cut into pieces and appended one piece per run: the last run leaves
// exactly the statistics file and bulletins of one run over the whole log.
// Then the fallback: with the record deleted before each run, and with the
// record damaged or no longer fitting (the log rotated, truncated or edited,
// the statistics file put back), each run gives what the same run without a
// record gives.
//
// The logs keep clear of the two things the rules count at the end of a
// run's log (CountConnect and CountTransfers once more), which one run over
// the whole log would not count there: a failed password search never ends
// on an ANSWER line, and transfer lines stand only inside calls. A piece
// that ends inside a line ends within the stamp and the blank after it,
// past the date, or inside an undated line: what the rules count from such
// an unfinished line is nothing.
#include <gtest/gtest.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "support/host_fixture.h"
#include "support/hostile_host.h"
#include "support/posix_only.h"
#include "support/prepared_host.h"
#include "support/stats_file_bytes.h"
#include "support/system_call_trace.h"

namespace qz::testing {
namespace {

const std::vector<std::string> kArguments = {"/U:1", "/D:2", "/P:3", "/S:4"};
const char* const kOutputs[] = {"QZLOGDTA.1", "1", "1.CBS", "2", "2.CBS", "3", "3.CBS", "4", "4.CBS"};

// A log and the places it may be cut at.
struct CutLog {
  std::string bytes;
  std::vector<std::size_t> cuts;
};

class LogWriter {
 public:
  explicit LogWriter(unsigned seed) : random_(seed) {}

  CutLog Write() {
    Line("Log opened", false);
    int events = Pick(12, 28);
    for (int i = 0; i < events; ++i) {
      if (Chance(20)) {
        Noise();
      } else {
        Call();
      }
      Advance();
    }
    if (Chance(30)) {  // the file ends at a Ctrl-Z; what follows is never read
      log_.bytes += "\x1A";
      log_.cuts.push_back(log_.bytes.size());
      log_.bytes += " 1-28 10:00 ANSWER 2400\r\n 1-28 10:01   PASSWORD OK\r\n";
    }
    return log_;
  }

 private:
  int Pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
  bool Chance(int percent) { return Pick(1, 100) <= percent; }

  std::string Stamp() const {
    char text[16];
    std::snprintf(text, sizeof text, "%2d-%02d %2d:%02d", 1, day_, hour_, minute_);
    return text;
  }

  // Cut places: after the line, between its carriage return and line feed,
  // and inside it where it counts nothing unfinished.
  void Line(const std::string& text, bool dated) {
    std::size_t start = log_.bytes.size();
    log_.bytes += text + "\r";
    if (Chance(15)) log_.cuts.push_back(log_.bytes.size());
    log_.bytes += "\n";
    log_.cuts.push_back(log_.bytes.size());
    if (Chance(15)) log_.cuts.push_back(start + static_cast<std::size_t>(dated ? Pick(5, 12) : Pick(1, 6)));
  }

  void Dated(const std::string& rest) { Line(Stamp() + rest, true); }

  void Tick(int minutes) {
    minute_ += minutes;
    while (minute_ >= 60) {
      minute_ -= 60;
      ++hour_;
    }
  }

  void Advance() {
    Tick(Pick(1, 50));
    if (hour_ >= 24 || Chance(12)) {  // on to a later day
      day_ += Chance(80) ? 1 : 3;
      hour_ = Pick(0, 5);
    }
  }

  void Noise() {
    static const char* const kUndated[] = {"ATZ", "=== new modem", "QZ restarted", "A-- log rotated --"};
    if (Chance(50)) {
      Line(kUndated[Pick(0, 3)], false);
    } else {
      Dated(Chance(50) ? " RING" : " NO CARRIER");
    }
  }

  void Call() {
    static const char* const kSpeeds[] = {"16800", "14400", "12000", "9600", "7200", "4800",
                                          "2400",  "1200",  "600",   "300",  "28800"};
    Dated(std::string(" ANSWER ") + kSpeeds[Pick(0, 10)]);
    bool login = Chance(80);
    int before = login ? Pick(0, 2) : 3;  // lines before the password line
    for (int i = 0; i < before; ++i) Dated(" RING");
    if (!login) return;
    Tick(1);
    Dated("   PASSWORD OK");
    // Past midnight under the old date, as the host writes it.
    bool past_midnight = hour_ == 23 && Chance(50);
    for (int i = Pick(0, 4); i > 0; --i) {
      Tick(Pick(0, 3));
      if (past_midnight && minute_ > 40) hour_ = 24;
      Inside();
    }
    if (hour_ >= 24) hour_ = 23;
    int end = Pick(1, 10);
    if (end <= 7) Dated(" DISCONNECT");
    if (end == 8) Dated(" CONNECT 2400");  // a new connection ends the call too
  }

  void Inside() {
    static const char* const kProtocols[] = {"XMODEM", "YMODEM", "ZMODEM", "TELINK"};
    std::string protocol = kProtocols[Pick(0, 3)];
    switch (Pick(1, 5)) {
      case 1:
        Dated("   " + protocol + " TX: " + std::to_string(Pick(-1, 4)) + " FILES");
        break;
      case 2:
        Dated("   " + protocol + (Chance(50) ? " RX: UP.ZIP" : " TX: DOWN.ZIP"));
        break;
      case 3: {
        Dated("   " + protocol + " LOG");
        for (int i = Pick(0, 4); i > 0; --i) {
          Dated(Chance(40) ? "   TX: A.ZIP" : Chance(60) ? "   RX: B.ZIP" : "   CRC OK");
        }
        if (Chance(85)) Dated("   " + protocol + " END");
        break;
      }
      default:
        Dated("   MENU " + std::to_string(Pick(1, 9)));
    }
  }

  std::mt19937 random_;
  CutLog log_;
  int day_ = 5;
  int hour_ = 8;
  int minute_ = 0;
};

// Some of the log's cut places, in order, and the whole log last.
std::vector<std::size_t> ChooseCuts(const CutLog& log, unsigned seed) {
  std::mt19937 random(seed);
  std::vector<std::size_t> cuts = log.cuts;
  std::shuffle(cuts.begin(), cuts.end(), random);
  cuts.resize(std::min<std::size_t>(cuts.size(), 1 + random() % 7));
  std::sort(cuts.begin(), cuts.end());
  cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
  cuts.push_back(log.bytes.size());
  return cuts;
}

std::string Describe(const std::vector<std::size_t>& cuts) {
  std::ostringstream text;
  for (std::size_t cut : cuts) text << " " << cut;
  return text.str();
}

class Host {
 public:
  Host() { dir_.Write("QZ.CNF", StandardConfig()); }

  void SetLog(std::string_view bytes) const { dir_.Write("QZ.LOG", bytes); }

  void Run(const std::vector<std::string>& extra = {}) const {
    std::vector<std::string> arguments = kArguments;
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    RunResult run = RunInHost(dir_, arguments);
    EXPECT_EQ(run.Output, kCompleteRunOutput);
    EXPECT_EQ(run.ExitCode, 0);
  }

  // The run under strace with these options before the tool.
  RunResult Traced(const std::vector<std::string>& options) const {
    std::vector<std::string> command = {"/usr/bin/strace", "-f", "-o", "/dev/null"};
    command.insert(command.end(), options.begin(), options.end());
    for (const std::string& word : ProgramCommand(QZ_BINARY)) command.push_back(word);
    command.insert(command.end(), kArguments.begin(), kArguments.end());
    return RunCommand(command, TracedEnvironment(dir_), dir_.Path());
  }

  void RemoveRecord() const { std::remove(dir_.PathOf("QZLOGPOS.1").c_str()); }

  std::vector<std::string> Outputs() const {
    std::vector<std::string> files;
    for (const char* name : kOutputs) files.push_back(dir_.Exists(name) ? dir_.Read(name) : "(missing)");
    return files;
  }

  const TempDir& Dir() const { return dir_; }

 private:
  TempDir dir_;
};

TEST(ResumeSequence, PiecesAppendedRunByRunGiveTheFilesOfOneRunOverTheWholeLog) {
  for (unsigned seed = 1; seed <= TriesToMake(24); ++seed) {
    const CutLog log = LogWriter(seed).Write();
    const std::vector<std::size_t> cuts = ChooseCuts(log, seed * 7919);
    Host whole;
    whole.SetLog(log.bytes);
    whole.Run();
    Host pieces;
    for (std::size_t cut : cuts) {
      pieces.SetLog(std::string_view(log.bytes).substr(0, cut));
      pieces.Run();
    }
    EXPECT_EQ(pieces.Outputs(), whole.Outputs()) << "seed " << seed << ", cut at" << Describe(cuts);
    if (::testing::Test::HasFailure()) return;
  }
}

// What is done to the host before a run whose record must not be used.
enum class Upset { kDeleteRecord, kDamageRecord, kRotateLog, kTruncateLog, kEditLog, kPutBackStatistics };

TEST(ResumeSequence, ARecordThatDoesNotFitGivesTheRunWithoutOne) {
  for (unsigned seed = 1; seed <= TriesToMake(12); ++seed) {
    std::mt19937 random(seed * 104729);
    const CutLog log = LogWriter(seed + 100).Write();
    const CutLog other = LogWriter(seed + 200).Write();
    const std::vector<std::size_t> cuts = ChooseCuts(log, seed);
    Host with_record;  // its record is upset before each run
    Host without;      // its record is deleted before each run
    std::string old_statistics;
    std::string current;
    for (std::size_t step = 0; step < cuts.size(); ++step) {
      current = log.bytes.substr(0, cuts[step]);
      auto upset = static_cast<Upset>(random() % 6);
      if (step == 0) upset = Upset::kDeleteRecord;
      if (upset == Upset::kPutBackStatistics &&
          (old_statistics.empty() || old_statistics == with_record.Dir().Read("QZLOGDTA.1"))) {
        upset = Upset::kDamageRecord;
      }
      std::string record_name = with_record.Dir().PathOf("QZLOGPOS.1");
      switch (upset) {
        case Upset::kDeleteRecord:
          std::remove(record_name.c_str());
          break;
        case Upset::kDamageRecord: {
          std::string record = with_record.Dir().Exists("QZLOGPOS.1") ? with_record.Dir().Read("QZLOGPOS.1") : "";
          switch (random() % 4) {
            case 0:
              if (!record.empty()) record[random() % record.size()] ^= static_cast<char>(1 + random() % 255);
              break;
            case 1:
              record.resize(record.size() / 2);
              break;
            case 2:
              for (char& byte : record) byte = static_cast<char>(random());
              break;
            default:
              record += "x";
          }
          with_record.Dir().Write("QZLOGPOS.1", record);
          break;
        }
        case Upset::kRotateLog:
          current = "Log started\r\n" + other.bytes.substr(0, other.cuts[random() % other.cuts.size()]);
          break;
        case Upset::kTruncateLog:  // shorter than the last run read it
          current = current.substr(0, cuts[step - 1] * (random() % 4) / 4);
          break;
        case Upset::kEditLog:  // within what the last run read
          current[random() % cuts[step - 1]] ^= 0x01;
          break;
        case Upset::kPutBackStatistics:
          with_record.Dir().Write("QZLOGDTA.1", old_statistics);
          without.Dir().Write("QZLOGDTA.1", old_statistics);
          break;
      }
      std::remove(without.Dir().PathOf("QZLOGPOS.1").c_str());
      if (step > 0 && random() % 2 == 0) old_statistics = with_record.Dir().Read("QZLOGDTA.1");
      with_record.SetLog(current);
      without.SetLog(current);
      with_record.Run();
      without.Run();
      EXPECT_EQ(with_record.Outputs(), without.Outputs())
          << "seed " << seed << ", step " << step << ", upset " << static_cast<int>(upset);
      if (::testing::Test::HasFailure()) return;
    }
  }
}

// ---- A closed window, and a start line still being written ---------------
//
// Two states the logs above never reach. A line stamped February 10 among
// the lines of January 5 moves the day on, and the stamps then go back: the
// day reached lies 36 days past every later kept stamp, so each later run
// finds its window closed once the pass it goes on with is over. That pass
// must be the whole of what one run over the longer log reads in it. After
// that line no call logs in until the log's last lines, and the pieces end
// only where a pass is under way: inside the three lines of a failed
// password search, after one of them, or inside a line the login scan reads.
// And a log whose first dated line is cut while it is being written: a run
// with that line as its start reads nothing, and the next run finds its start
// as one run over the whole log does.

class ClosedWindowLogWriter {
 public:
  explicit ClosedWindowLogWriter(unsigned seed) : random_(seed) {}

  CutLog Write() {
    Line("Log opened", false, kAnyCut);
    for (int i = Pick(1, 3); i > 0; --i) Call();
    Line(Stamp(2, 10) + " RING", true, kInsideCut);
    for (int i = Pick(2, 5); i > 0; --i) {
      if (Chance(40)) {
        bool dated = Chance(50);
        Line(dated ? Stamp(1, 5) + " NO CARRIER" : "ATZ", dated, kInsideCut);
      }
      FailedSearch();
    }
    if (Chance(70)) {  // the only login after the stamp ahead: no piece ends in it
      Line(Stamp(1, 5) + " ANSWER 2400", true, kNoCut);
      Line(Stamp(1, 5) + "   PASSWORD OK", true, kNoCut);
      Line(Stamp(1, 5) + " DISCONNECT", true, kNoCut);
    }
    return log_;
  }

 private:
  enum Cuts { kNoCut, kInsideCut, kAnyCut };

  int Pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
  bool Chance(int percent) { return Pick(1, 100) <= percent; }

  std::string Stamp(int month, int day) {
    minute_ += Pick(1, 4);
    char text[48];  // room for any int, though each field has two digits
    std::snprintf(text, sizeof text, "%2d-%02d %2d:%02d", month, day, 10 + minute_ / 60, minute_ % 60);
    return text;
  }

  // Inside a dated line only past its date, where an unfinished line counts nothing.
  void Line(const std::string& text, bool dated, Cuts cuts) {
    std::size_t start = log_.bytes.size();
    log_.bytes += text + "\r";
    if (cuts == kAnyCut && Chance(15)) log_.cuts.push_back(log_.bytes.size());
    log_.bytes += "\n";
    if (cuts == kAnyCut) log_.cuts.push_back(log_.bytes.size());
    const int last = static_cast<int>(text.size()) - 1;
    if (cuts != kNoCut && last >= 1 && Chance(25)) {
      log_.cuts.push_back(start + static_cast<std::size_t>(dated ? Pick(5, std::min(12, last)) : Pick(1, last)));
    }
  }

  void Call() {
    Line(Stamp(1, 5) + " ANSWER 14400", true, kAnyCut);
    Line(Stamp(1, 5) + "   PASSWORD OK", true, kAnyCut);
    if (Chance(50)) Line(Stamp(1, 5) + "   XMODEM TX: A.ZIP", true, kAnyCut);
    Line(Stamp(1, 5) + " DISCONNECT", true, kAnyCut);
  }

  // The ANSWER line is read by the login scan; a piece may end after each of
  // the three lines the search reads, none of which holds a password.
  void FailedSearch() {
    Line(Stamp(1, 5) + " ANSWER 9600", true, kInsideCut);
    for (int i = 0; i < 3; ++i) {
      bool dated = Chance(50);
      Line(dated ? Stamp(1, 5) + " RING" : (Chance(50) ? "x" : "NO CARRIER"), dated, kAnyCut);
    }
  }

  std::mt19937 random_;
  CutLog log_;
  int minute_ = 0;
};

// The whole log in one run against its pieces appended run by run, each
// piece's run given twice when `twice`.
void ExpectPiecesGiveOneRun(const std::string& bytes, const std::vector<std::size_t>& cuts, bool twice,
                            const std::string& what) {
  Host whole;
  whole.SetLog(bytes);
  whole.Run();
  Host pieces;
  for (std::size_t cut : cuts) {
    pieces.SetLog(std::string_view(bytes).substr(0, cut));
    pieces.Run();
    if (twice) pieces.Run();
  }
  EXPECT_EQ(pieces.Outputs(), whole.Outputs()) << what << ", cut at" << Describe(cuts);
}

TEST(ResumeSequence, RunsWhoseWindowIsClosedGoOnWithTheWholePassOneRunReads) {
  for (unsigned seed = 1; seed <= TriesToMake(16); ++seed) {
    const CutLog log = ClosedWindowLogWriter(seed).Write();
    ExpectPiecesGiveOneRun(log.bytes, ChooseCuts(log, seed * 6007), false, "seed " + std::to_string(seed));
    if (::testing::Test::HasFailure()) return;
  }
}

TEST(ResumeSequence, AFirstDatedLineCutWhileBeingWrittenIsReadAsOneRunReadsIt) {
  // A first dated line on January 4; the generated log goes on from January 5.
  const std::string head = "Log opened\r\n";
  const std::string first = " 1-04 23:50 RING";
  for (unsigned seed = 1; seed <= TriesToMake(8); ++seed) {
    std::mt19937 random(seed);
    CutLog log = LogWriter(seed + 300).Write();
    log.bytes = head + first + "\r\n" + log.bytes;
    for (std::size_t& cut : log.cuts) cut += head.size() + first.size() + 2;
    std::vector<std::size_t> cuts = ChooseCuts(log, seed * 3571);
    cuts.insert(cuts.begin(), head.size() + 5 + random() % (first.size() - 5));
    ExpectPiecesGiveOneRun(log.bytes, cuts, true, "seed " + std::to_string(seed));
    if (::testing::Test::HasFailure()) return;
  }
}

// ---- Pieces whose ends the record must get right ----------------------

TEST(ResumeSequence, PiecesThatEndOnALoneCarriageReturnOrAStartLineGoOnAsOneRun) {
  const std::string cr_only = " 1-05 10:00 ANSWER 2400\r 1-05 10:01   PASS\r 1-05 10:30 DISCON\r";
  const std::string call = " 1-05 11:00 ANSWER 9600\r 1-05 11:01   PASS\r 1-05 11:30 DISCON\r";
  struct Case {
    const char* name;
    std::vector<std::string> pieces;
    bool remove_record_after_first;
  };
  const Case cases[] = {
      {"line ends of a carriage return alone, the last byte one, then a line", {cr_only, call}, false},
      {"the same, then a line feed that belongs to that line end", {cr_only, "\n" + call}, false},
      {"the record deleted, the start found at the log's last line, then one call",
       {CrLf({" 1-05 10:00 ANSWER 2400", " 1-05 10:01   PASS", " 1-05 10:30 DISCON"}), "",
        CrLf({" 1-05 11:00 ANSWER 9600", " 1-05 11:01   PASS", " 1-05 11:30 DISCON"})},
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Host pieces;
    std::string log;
    for (std::size_t i = 0; i < c.pieces.size(); ++i) {
      log += c.pieces[i];
      pieces.SetLog(log);
      pieces.Run();
      if (i == 0 && c.remove_record_after_first) pieces.RemoveRecord();
    }
    Host whole;
    whole.SetLog(log);
    whole.Run();
    EXPECT_EQ(pieces.Outputs(), whole.Outputs());
  }
}

// ---- Each check of the record on its own ---------------------------------

// A log of over 200 KiB: noise, then a call whose lines all lie in the last
// minute, which a run that finds its start by the stamps counts again.
std::string LongLogEndingInAOneMinuteCall() {
  std::string log;
  for (int i = 0; log.size() < 200 * 1024; ++i) {
    char line[80];
    std::snprintf(line, sizeof line, " 1-05 %2d:%02d   Event %06d xxxxxxxxxxxxxxxxxxxxxxxxxxxx\r\n", 8 + i / 3000,
                  i / 60 % 50, i);
    log += line;
  }
  return log + CrLf({" 1-05 10:00 ANSWER 2400", " 1-05 10:00   PASS", " 1-05 10:00 DISCON"});
}

// One byte of noise changed, the line structure kept.
void EditAt(std::string& log, std::size_t near) {
  std::size_t at = log.find('x', near);
  ASSERT_NE(at, std::string::npos);
  log[at] = 'y';
}

TEST(ResumeSequence, ARecordIsUsedOnlyWhileEachOfItsChecksHolds) {
  const std::string log = LongLogEndingInAOneMinuteCall();
  const std::size_t end = log.size();
  struct Case {
    const char* name;
    void (*upset)(const Host& host, std::string& log, std::size_t end);
    std::vector<std::string> extra;  // arguments of the second run
    bool used;
  };
  const Case cases[] = {
      {"the statistics file put back with a change in slot 2 only",
       [](const Host& host, std::string&, std::size_t) {
         StatsTable stats = DecodeStats(host.Dir().Read("QZLOGDTA.1"));
         ++stats[1].Hours[0];
         host.Dir().Write("QZLOGDTA.1", EncodeStats(stats));
       },
       {},
       false},
      {"/L: naming a copy of the log", [](const Host&, std::string&, std::size_t) {}, {"/L:COPY.LOG"}, false},
      {"a byte edited in the first 64 KiB",
       [](const Host&, std::string& log, std::size_t) { EditAt(log, 1000); },
       {},
       false},
      {"a byte edited in the 64 KiB before the stopping point",
       [](const Host&, std::string& log, std::size_t end) { EditAt(log, end - 60000); },
       {},
       false},
      {"a byte edited between the two, which neither checks",
       [](const Host&, std::string& log, std::size_t end) { EditAt(log, end / 2); },
       {},
       true},
  };
  Host reference;  // goes on from its record over the unchanged log
  reference.SetLog(log);
  reference.Run();
  reference.Run();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Host with_record;
    Host without;
    for (const Host* host : {&with_record, &without}) {
      host->SetLog(log);
      host->Run();
    }
    std::string changed = log;
    c.upset(with_record, changed, end);
    c.upset(without, changed, end);
    without.RemoveRecord();
    for (const Host* host : {&with_record, &without}) {
      host->SetLog(changed);
      host->Dir().Write("COPY.LOG", changed);
      host->Run(c.extra);
    }
    EXPECT_NE(without.Outputs(), reference.Outputs());  // the case tells the two apart
    EXPECT_EQ(with_record.Outputs(), c.used ? reference.Outputs() : without.Outputs());
  }
}

// ---- Records made to fit, and faults around the record -------------------

std::uint32_t Crc(std::string_view bytes) {
  return static_cast<std::uint32_t>(
      crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
}

void PutLittle(std::string& bytes, std::size_t at, std::uint64_t value, std::size_t size) {
  for (std::size_t i = 0; i < size; ++i) bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

std::string Resealed(std::string bytes) {
  PutLittle(bytes, bytes.size() - 4, Crc(std::string_view(bytes).substr(0, bytes.size() - 4)), 4);
  return bytes;
}

// The name a run builds for a file of the host: the path in capitals, "\".
std::string DosName(const TempDir& dir, const std::string& file) {
  std::string name = dir.Path();
  for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return name + "\\" + file;
}

// A record of the earlier version (294 bytes, one entry, its lines as text)
// made to fit the host's statistics file and the log: only the fields given
// are the maker's.
struct MadeRecord {
  std::uint8_t phase;
  bool logged_in;
  std::uint32_t day;
  std::uint64_t offset;
  std::string line;
  std::string login_line;
};

std::string Version1Record(const Host& host, const std::string& log, const MadeRecord& made) {
  std::string bytes(294, '\0');
  bytes.replace(0, 8, "QZLOGPOS");
  PutLittle(bytes, 8, 1, 2);
  bytes[11] = static_cast<char>(made.phase);
  bytes[14] = made.logged_in ? 1 : 0;
  PutLittle(bytes, 16, made.day, 4);
  PutLittle(bytes, 20, made.offset, 8);
  PutLittle(bytes, 28, Crc(host.Dir().Read("QZLOGDTA.1")), 4);
  const std::size_t length = std::min<std::uint64_t>(made.offset, 65536);
  const std::size_t end = std::min<std::uint64_t>(made.offset, log.size());
  PutLittle(bytes, 32, length, 4);
  PutLittle(bytes, 36, Crc(log.substr(0, length)), 4);
  PutLittle(bytes, 40, length, 4);
  PutLittle(bytes, 44, Crc(log.substr(end - length, length)), 4);
  const std::string name = DosName(host.Dir(), "QZ.LOG");
  bytes[48] = static_cast<char>(name.size());
  bytes.replace(49, name.size(), name);
  bytes[128] = static_cast<char>(made.line.size());
  bytes.replace(129, made.line.size(), made.line);
  bytes[209] = static_cast<char>(made.login_line.size());
  bytes.replace(210, made.login_line.size(), made.login_line);
  return Resealed(bytes);
}

// The saved image's entry of the host's own record with a field changed.
std::string ChangedRecord(const Host& host, std::size_t at, std::uint64_t value, std::size_t size) {
  std::string bytes = host.Dir().Read("QZLOGPOS.1");
  if (bytes.size() != 190) return bytes;
  PutLittle(bytes, 138 + at, value, size);
  return Resealed(bytes);
}

TEST(ResumeSequence, ARecordMadeToFitWithAFieldOutOfRangeOrALineNotInTheLogIsTakenAsMissing) {
  // Over 64 KiB, so that a whole head is checked.
  const std::string first = LongLogEndingInAOneMinuteCall() + CrLf({" 1-05 10:30 DISCON"});
  const std::string grown = first + CrLf({" 1-05 11:00 ANSWER 9600", " 1-05 11:01   PASS", " 1-05 11:30 DISCON"});
  const std::uint32_t day = 2447893 + 4;  // January 5
  // An ANSWER line with a listed speed, counted when the scan goes on, whose
  // hour is none: shown on the console, with a title and clipboard sequence.
  std::string hostile = " 1-05 \x1b]0;X ANSWER 2400\x07\x1b]52;c;QUFBQQ==\x07\x1b[2J";
  hostile.resize(80, 'x');
  struct Case {
    const char* name;
    std::string (*make)(const Host& host, const std::string& log, const std::string& hostile);
  };
  const Case cases[] = {
      {"version 1, an offset past 2^63",
       [](const Host& host, const std::string& log, const std::string&) {
         return Version1Record(host, log, {0, false, day, (1ULL << 63) + log.size(), " 1-05 10:30 DISCON", ""});
       }},
      {"version 1, a day number of INT32_MIN",
       [](const Host& host, const std::string& log, const std::string&) {
         return Version1Record(host, log, {0, false, 0x80000000u, log.size(), " 1-05 10:30 DISCON", ""});
       }},
      {"version 1, a waiting line of control bytes that is no line of the log",
       [](const Host& host, const std::string& log, const std::string& line) {
         return Version1Record(host, log, {1, true, day, log.size(), "", line});
       }},
      {"version 2, an offset past 2^63",
       [](const Host& host, const std::string&, const std::string&) { return ChangedRecord(host, 16, 1ULL << 63, 8); }},
      {"version 2, a day number of INT32_MIN",
       [](const Host& host, const std::string&, const std::string&) {
         return ChangedRecord(host, 12, 0x80000000u, 4);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Host made;
    Host without;
    for (const Host* host : {&made, &without}) {
      host->SetLog(first);
      host->Run();
    }
    made.Dir().Write("QZLOGPOS.1", c.make(made, first, hostile));
    without.RemoveRecord();
    made.SetLog(grown);
    without.SetLog(grown);
    made.Run();  // the whole console output checked: no byte of the made line
    without.Run();
    EXPECT_EQ(made.Outputs(), without.Outputs());
  }
}

TEST(ResumeSequence, ARecordThatCannotBeReadOrWrittenStopsTheRunWithNothingWritten) {
  if (!StraceAvailable()) GTEST_SKIP() << "needs strace to fail a read";
  struct Case {
    const char* name;
    void (*upset)(const TempDir& host);
    std::vector<std::string> strace;
    std::string output;
  };
  const Case cases[] = {
      {"a read error of the record",
       [](const TempDir&) {},
       {"-e", "trace=read", "-e", "inject=read:error=EIO", "-P", "DATA/QZLOGPOS.1"},
       "QZLOG Analyser v4.11\n\nUnable to read datafile: DATA\\QZLOGPOS.1\n"},
      {"a directory in the record's place, which cannot be replaced",
       [](const TempDir& host) {
         std::filesystem::remove(host.PathOf("DATA/QZLOGPOS.1"));
         host.MakeDir("DATA/QZLOGPOS.1");
       },
       {},
       Output("\nUnable to save datafile: DATA\\QZLOGPOS.1\n")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PreparedHost host(User::kRoot);
    host.RunFirstAndGrowLog();
    c.upset(host.Host());
    Snapshot before = TakeSnapshot(host.Host());
    std::vector<std::string> command = {"/usr/bin/strace", "-f", "-o", "/dev/null"};
    for (const std::string& word : c.strace) {
      command.push_back(word == "DATA/QZLOGPOS.1" ? host.Host().PathOf(word) : word);
    }
    if (c.strace.empty()) command = {};
    for (const std::string& word : ProgramCommand(QZ_BINARY)) command.push_back(word);
    command.insert(command.end(), kBulletins.begin(), kBulletins.end());
    RunResult run = RunCommand(command, TracedEnvironment(host.Host()), host.Host().Path());
    EXPECT_EQ(run.Output, c.output);
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_EQ(Differences(before, TakeSnapshot(host.Host())), std::vector<std::string>{});
  }
}

TEST(ResumeSequence, AReadErrorOfTheLogAtAnyOfItsReadsLeavesNothingWritten) {
  if (!StraceAvailable()) GTEST_SKIP() << "needs strace to fail a read";
  // While the record's checks are taken, or after the reading began.
  const std::string stop = "\nUnable to read file: LOGS\\QZ.LOG\n";
  const std::string checking = "QZLOG Analyser v4.11\nScanning LOG file. Please wait...\n" + stop;
  const std::string reading = std::string(kCompleteRunOutput).substr(0, kCompleteRunOutput.rfind("Writing")) + stop;
  int stops = 0;
  for (const char* call : {"read", "pread64"}) {
    for (int nth = 1;; ++nth) {
      SCOPED_TRACE(std::string(call) + " " + std::to_string(nth));
      PreparedHost host(User::kRoot);
      host.RunFirstAndGrowLog();
      Snapshot before = TakeSnapshot(host.Host());
      std::vector<std::string> command = {"/usr/bin/strace",
                                          "-f",
                                          "-o",
                                          "/dev/null",
                                          "-e",
                                          std::string("trace=") + call,
                                          "-e",
                                          std::string("inject=") + call + ":error=EIO:when=" + std::to_string(nth),
                                          "-P",
                                          host.Host().PathOf("LOGS/QZ.LOG")};
      for (const std::string& word : ProgramCommand(QZ_BINARY)) command.push_back(word);
      command.insert(command.end(), kBulletins.begin(), kBulletins.end());
      RunResult run = RunCommand(command, TracedEnvironment(host.Host()), host.Host().Path());
      if (run.Output == kCompleteRunOutput) {  // past the last read: a run as without the fault
        EXPECT_EQ(run.ExitCode, 0);
        EXPECT_EQ(Differences(ReferenceAfterSecondRun(), TakeSnapshot(host.Host())), std::vector<std::string>{});
        break;
      }
      ++stops;
      EXPECT_TRUE(run.Output == checking || run.Output == reading) << run.Output;
      EXPECT_EQ(run.ExitCode, 1);
      EXPECT_EQ(Differences(before, TakeSnapshot(host.Host())), std::vector<std::string>{});
      if (::testing::Test::HasFailure() || nth == 20) break;
    }
  }
  EXPECT_GE(stops, 4);
}

TEST(ResumeSequence, ARunKilledBetweenTheRecordAndTheStatisticsFileIsGoneOnFromExactly) {
  if (!StraceAvailable()) GTEST_SKIP() << "needs strace to kill the run at its rename";
  const std::string first = CrLf({" 1-05 10:00 ANSWER 2400", " 1-05 10:01   PASS", " 1-05 10:30 DISCON"});
  struct Case {
    const char* name;
    std::vector<std::string> killed_run;  // the lines the killed run reads
    std::vector<std::string> then;        // and those the next run reads after them
  };
  const Case cases[] = {
      {"a short call in the log's last minute",
       {" 1-05 11:01 ANSWER 2400", " 1-05 11:01   PASS", " 1-05 11:01 DISCON"},
       {" 1-05 12:00 ANSWER 9600", " 1-05 12:01   PASS", " 1-05 12:30 DISCON"}},
      {"an open transfer block",
       {" 1-05 11:00 ANSWER 2400", " 1-05 11:01   PASS", " 1-05 11:02   XMODEM LOG", " 1-05 11:03   TX: A.ZIP"},
       {" 1-05 11:04   TX: B.ZIP", " 1-05 11:05   XMODEM END", " 1-05 11:30 DISCON"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Host killed;
    Host reference;
    for (const Host* host : {&killed, &reference}) {
      host->SetLog(first);
      host->Run();
      host->SetLog(first + CrLf(c.killed_run));
    }
    // The second rename of the run is the statistics file's; it never happens.
    RunResult run = killed.Traced({"-e", "trace=renameat", "-e", "inject=renameat:signal=SIGKILL:when=2"});
    EXPECT_EQ(run.Signal, SIGKILL);
    reference.Run();
    for (const Host* host : {&killed, &reference}) {
      host->SetLog(first + CrLf(c.killed_run) + CrLf(c.then));
      host->Run();
    }
    EXPECT_EQ(killed.Outputs(), reference.Outputs());
    EXPECT_EQ(killed.Dir().List(), reference.Dir().List());  // the killed run's temporary file gone
  }
}

bool IsRename(const TracedCall& call) { return call.Name.starts_with("rename"); }

// The first call from `from` on that syncs `path`; calls.size() when none.
std::size_t FindSync(const std::vector<TracedCall>& calls, std::size_t from, const std::string& path) {
  for (std::size_t i = from; i < calls.size(); ++i) {
    if (calls[i].Name == "fsync" && CallPath(calls[i]) == path) return i;
  }
  return calls.size();
}

// The first rename onto `target`; calls.size() when none.
std::size_t FindRenameOnto(const std::vector<TracedCall>& calls, const std::string& target) {
  for (std::size_t i = 0; i < calls.size(); ++i) {
    if (IsRename(calls[i]) && RenameTarget(calls[i]) == target) return i;
  }
  return calls.size();
}

TEST(ResumeSequence, TheRecordAndEachBulletinReachTheDiskBeforeWhatDependsOnThem) {
  if (!StraceAvailable()) GTEST_SKIP() << "needs strace to see the system calls";
  PreparedHost host(User::kRoot);
  host.RunFirstAndGrowLog();
  TempDir trace_dir;
  ASSERT_EQ(
      RunTraced(host.Host(), trace_dir.PathOf("trace"), {"trace=fsync,rename,renameat,renameat2"}, kBulletins).Output,
      kCompleteRunOutput);
  const std::vector<TracedCall> calls = ReadTrace(trace_dir.PathOf("trace"));
  const std::string data = std::filesystem::canonical(host.Host().PathOf("DATA")).string();
  const std::string bulletins = std::filesystem::canonical(host.Host().PathOf("BULL")).string();

  // The record: its temporary file synced, renamed, the directory synced,
  // and only then the statistics file renamed.
  std::size_t record = FindRenameOnto(calls, data + "/QZLOGPOS.1");
  std::size_t statistics = FindRenameOnto(calls, data + "/QZLOGDTA.1");
  ASSERT_LT(record, calls.size());
  ASSERT_LT(statistics, calls.size());
  EXPECT_LT(FindSync(calls, 0, CallPath(calls[record])), record);
  EXPECT_LT(FindSync(calls, record, data), statistics);

  // Each bulletin's temporary file synced before its rename; the directory
  // once, after the last.
  std::size_t last_bulletin = 0;
  int bulletin_renames = 0;
  for (std::size_t i = 0; i < calls.size(); ++i) {
    if (!IsRename(calls[i]) || std::filesystem::path(RenameTarget(calls[i])).parent_path() != bulletins) continue;
    ++bulletin_renames;
    EXPECT_LT(FindSync(calls, 0, CallPath(calls[i])), i) << calls[i].Text;
    last_bulletin = i;
  }
  EXPECT_EQ(bulletin_renames, 6);
  int directory_syncs = 0;
  for (std::size_t i = FindSync(calls, 0, bulletins); i < calls.size(); i = FindSync(calls, i + 1, bulletins)) {
    ++directory_syncs;
    EXPECT_GT(i, last_bulletin);
  }
  EXPECT_EQ(directory_syncs, 1);
}

}  // namespace
}  // namespace qz::testing
