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

#include <algorithm>
#include <cstdio>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "support/host_fixture.h"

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

  void Run() const {
    RunResult run = RunInHost(dir_, kArguments);
    EXPECT_EQ(run.Output, kCompleteRunOutput);
    EXPECT_EQ(run.ExitCode, 0);
  }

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
  for (unsigned seed = 1; seed <= 24; ++seed) {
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
  for (unsigned seed = 1; seed <= 12; ++seed) {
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
  for (unsigned seed = 1; seed <= 16; ++seed) {
    const CutLog log = ClosedWindowLogWriter(seed).Write();
    ExpectPiecesGiveOneRun(log.bytes, ChooseCuts(log, seed * 6007), false, "seed " + std::to_string(seed));
    if (::testing::Test::HasFailure()) return;
  }
}

TEST(ResumeSequence, AFirstDatedLineCutWhileBeingWrittenIsReadAsOneRunReadsIt) {
  // A first dated line on January 4; the generated log goes on from January 5.
  const std::string head = "Log opened\r\n";
  const std::string first = " 1-04 23:50 RING";
  for (unsigned seed = 1; seed <= 8; ++seed) {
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

}  // namespace
}  // namespace qz::testing
