// Writes a made-up host log of a chosen size for the benchmark: a busy host
// with a few thousand calls a day, in the log's own line layout (stamp in
// columns 1-11, event words from column 13, details from column 15, connect
// speed from column 20, CR LF line ends), with logins, failed logins,
// transfer lines and blocks, noise and hour "24" lines after midnight.
//
//   qz_make_bench_log <size in MB (10^6 bytes)> <output file>
//
// The same size always gives the same bytes (fixed seed).
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

// xorshift64*: small, fast, and the same on every platform.
class Random {
 public:
  // The seed must not be 0: shifts and XORs of a zero state give zero again, so every draw would
  // be 0.
  explicit Random(std::uint64_t seed) : state_(seed) {}
  std::uint64_t Next() {
    state_ ^= state_ >> 12;
    state_ ^= state_ << 25;
    state_ ^= state_ >> 27;
    // Only the result is multiplied; the state carries on without the factor.
    return state_ * 2685821657736338717ULL;
  }
  // 0 .. bound - 1
  int Below(int bound) { return static_cast<int>((Next() >> 33) % static_cast<std::uint64_t>(bound)); }
  // Uses up one draw whatever the answer, so adding, dropping or reordering a call changes all of
  // the log after it.
  bool Chance(int percent) { return Below(100) < percent; }
  template <typename T, std::size_t N>
  const T& Pick(const std::array<T, N>& items) {
    // Items have equal odds by position, so a table raises a value's share by repeating it:
    // "14400" fills 3 of the 14 places in kSpeeds.
    return items[static_cast<std::size_t>(Below(static_cast<int>(N)))];
  }

 private:
  std::uint64_t state_;
};

constexpr std::array<int, 12> kMonthDays = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
// Relative weights, hour 0 first. They add up to 102, so hour 20 with weight 10 gets about 10
// calls in 102.
constexpr std::array<int, 24> kHourWeights = {4, 3, 2, 1, 1, 1, 1, 2, 2, 2, 3, 3, 4, 3, 3, 4, 5, 6, 7, 9, 10, 10, 9, 7};
constexpr std::array<std::string_view, 14> kSpeeds = {"16800", "14400", "14400", "14400", "12000", "9600", "9600",
                                                      "7200",  "4800",  "2400",  "2400",  "1200",  "300",  "19200"};
constexpr std::array<std::string_view, 12> kNames = {"ALICE BAKER", "BOB CHANG",   "CAROL DUBOIS", "DAVE EVANS",
                                                     "ERIN GARCIA", "FRANK HOLM",  "GRACE JONES",  "HEIDI LARSEN",
                                                     "IVAN MORENO", "JUDY OKAFOR", "KARL ROSSI",   "LINDA VOGEL"};
constexpr std::array<std::string_view, 10> kFiles = {"ARJ241.EXE",  "PKZ204G.EXE",  "QEDIT30.ZIP", "TETRIS2.ZIP",
                                                     "FONTS12.ZIP", "NODELIST.347", "CHESS3.ZIP",  "GIFVIEW.ZIP",
                                                     "RECIPES.TXT", "STARMAP.ZIP"};
constexpr std::array<std::string_view, 6> kBlockProtocols = {"ZMODEM", "ZMODEM",  "ZMODEM",
                                                             "HSLINK", "BIMODEM", "ZMODEM"};
constexpr std::array<std::string_view, 7> kCountProtocols = {"XMODEM", "YMODEM", "YMDM-G", "JMODEM",
                                                             "1kTLNK", "SEALNK", "XMODEM"};
// The three leading spaces fill columns 12-14 after the stamp, which puts the text at column 15;
// event lines lead with one space and start at column 13.
constexpr std::array<std::string_view, 6> kNoise = {
    "   Read 12 messages in GENERAL", "   Posted a message in FORSALE", "   Opened door GALAXY TRADERS",
    "   Returned from door",          "   Paged the sysop, no answer",  "   Searched the file areas for CHESS"};

// Counts the bytes it hands to the stream, which it neither opens nor closes. The limit stops
// nothing here: callers must ask Full() between calls, so the log runs past the size by up to the
// rest of one call.
class LogWriter {
 public:
  LogWriter(std::FILE* out, std::uint64_t limit) : out_(out), limit_(limit) {}

  bool Full() const { return written_ >= limit_; }
  std::uint64_t Written() const { return written_; }

  void SetDate(int month, int day) {
    month_ = month;
    day_ = day;
  }
  // The hour may be 24: the host keeps the old date after midnight.
  void Line(int hour, int minute, std::string_view text) {
    char stamp[48];  // room for any four ints, so no build can warn of truncation
    // Padded to a fixed 11 characters, as in " 1-04  9:05", because the columns after it depend on
    // that width.
    std::snprintf(stamp, sizeof stamp, "%2d-%02d %2d:%02d", month_, day_, hour, minute);
    line_.assign(stamp);
    line_.append(text);
    line_.append("\r\n");
    std::fwrite(line_.data(), 1, line_.size(), out_);
    written_ += line_.size();
  }
  void Raw(std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), out_);
    written_ += text.size();
  }

 private:
  std::FILE* out_;
  std::uint64_t limit_;
  std::uint64_t written_ = 0;
  int month_ = 1;
  int day_ = 1;
  std::string line_;
};

// Walks the weights until the roll is used up. A roll of 8 becomes 4, then 1, then -1, which gives
// hour 2.
int PickHour(Random& random) {
  int total = 0;
  for (int weight : kHourWeights) total += weight;
  int roll = random.Below(total);
  for (int hour = 0; hour < 24; ++hour) {
    roll -= kHourWeights[static_cast<std::size_t>(hour)];
    if (roll < 0) return hour;
  }
  // Not reached, since the roll starts below the total; it gives every path a value.
  return 23;
}

// Writes a block of 1 to 4 files (55%), a single KERMIT line (20% of the rest, so 9%) or a line
// with a file count (36%). All lines of one transfer carry the same minute.
void WriteTransfer(LogWriter& log, Random& random, int hour, int minute) {
  std::string text;
  if (random.Chance(55)) {
    std::string_view protocol = random.Pick(kBlockProtocols);
    log.Line(hour, minute, "   " + std::string(protocol) + " LOG");
    int files = 1 + random.Below(4);
    for (int i = 0; i < files; ++i) {
      text = random.Chance(15) ? "   RX: " : "   TX: ";
      text += random.Pick(kFiles);
      text += "  " + std::to_string(20000 + random.Below(900000)) + " bytes 1420 cps";
      log.Line(hour, minute, text);
    }
    log.Line(hour, minute, "   " + std::string(protocol) + " end of batch");
  } else if (random.Chance(20)) {
    text = "   KERMIT ";
    text += random.Chance(30) ? "RX: " : "TX: ";
    text += random.Pick(kFiles);
    log.Line(hour, minute, text);
  } else {
    text = "   " + std::string(random.Pick(kCountProtocols));
    text += random.Chance(15) ? " RX: " : " TX: ";
    text += std::to_string(1 + random.Below(4)) + " FILES";
    log.Line(hour, minute, text);
  }
}

// One call, starting at the given minute of the day; gives the minute it ends.
int WriteCall(LogWriter& log, Random& random, int start) {
  int minute = start;
  auto hour_of = [](int m) { return m / 60; };  // past 23 after midnight: hour 24
  // Captures minute by reference, so each line shows the time reached so far: 1444 is written as
  // 24:04.
  auto line = [&](std::string_view text) { log.Line(hour_of(minute), minute % 60, text); };
  line(" RING");
  line(" ANSWER " + std::string(random.Pick(kSpeeds)));
  // One roll splits the calls: 0-5 fail to log in, 6-9 lose the carrier, and the other 90% log in.
  int roll = random.Below(100);
  if (roll < 6) {
    line("   Name: " + std::string(random.Pick(kNames)));
    for (int i = 0; i < 3; ++i) line("   Wrong password");
    line(" DISCON");
    return minute;
  }
  if (roll < 10) {
    line("   Carrier lost");
    line(" DISCON");
    return minute;
  }
  line("   Name: " + std::string(random.Pick(kNames)));
  if (random.Chance(12)) line("   Wrong password");
  line("   PASS");
  line("   Security level 20, 60 minutes left");
  int steps = 1 + random.Below(5);
  for (int i = 0; i < steps; ++i) {
    if (random.Chance(40)) {
      WriteTransfer(log, random, hour_of(minute), minute % 60);
    } else {
      line(random.Pick(kNoise));
    }
    // Chance comes first so that its draw is made whatever the minute is.
    if (random.Chance(8) && minute < 24 * 60 + 50) ++minute;
  }
  line("   Logged off");
  line(" DISCON");
  return minute;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s <size in MB> <output file>\n", argv[0]);
    return 2;
  }
  // Text that is not a number gives 0 and is refused below, before fopen can empty an existing
  // output file.
  double megabytes = std::atof(argv[1]);
  if (megabytes <= 0) {
    std::fprintf(stderr, "size must be above 0\n");
    return 2;
  }
  // Binary mode keeps CR LF as written on platforms that translate line ends.
  std::FILE* out = std::fopen(argv[2], "wb");
  if (out == nullptr) {
    std::perror(argv[2]);
    return 1;
  }
  // Static because the stream uses it until fclose, and 1 MiB is much to ask of a stack.
  static char buffer[1 << 20];
  std::setvbuf(out, buffer, _IOFBF, sizeof buffer);

  Random random(0x5eed2026ULL);
  // Fractions work: 0.5 gives a limit of 500000 bytes.
  LogWriter log(out, static_cast<std::uint64_t>(megabytes * 1e6));
  log.Raw("=== QZ host v1.20, node 1, log opened ===\r\n");
  int month = 1;
  int day = 4;
  std::array<int, 4000> starts{};
  while (!log.Full()) {
    log.SetDate(month, day);
    int calls = 2000 + random.Below(2000);
    if (calls > static_cast<int>(starts.size())) calls = static_cast<int>(starts.size());
    // Start minutes, weighted by hour, in order of time.
    std::array<int, 24> per_hour{};
    // The counts add up to calls, which is at most the size of starts, so n stays within the array
    // below.
    for (int i = 0; i < calls; ++i) ++per_hour[static_cast<std::size_t>(PickHour(random))];
    int n = 0;
    for (int hour = 0; hour < 24; ++hour) {
      for (int i = 0; i < per_hour[static_cast<std::size_t>(hour)]; ++i) {
        // Spreads an hour's calls evenly: three calls in hour 20 start at 1200, 1220 and 1240.
        // Above 60 calls, some share a minute.
        starts[static_cast<std::size_t>(n++)] = hour * 60 + i * 60 / per_hour[static_cast<std::size_t>(hour)];
      }
    }
    int clock = 0;
    for (int i = 0; i < n && !log.Full(); ++i) {
      // A call waits for the one before it to end, so times within a date never go back.
      int start = starts[static_cast<std::size_t>(i)] > clock ? starts[static_cast<std::size_t>(i)] : clock;
      if (start >= 24 * 60) break;  // no new call after midnight on the old date
      clock = WriteCall(log, random, start);
      if (i % 500 == 0) log.Line(clock / 60, clock % 60, " Waiting for call");
    }
    // The stamp has no year, so a large log passes from 12-31 to 1-01, and February has 28 days
    // each time.
    if (++day > kMonthDays[static_cast<std::size_t>(month - 1)]) {
      day = 1;
      if (++month > 12) month = 1;
    }
  }
  // Closing flushes what is still buffered, so a full disk may show only here; the size is
  // reported after that.
  bool ok = std::fclose(out) == 0;
  if (!ok) {
    std::perror(argv[2]);
    return 1;
  }
  std::printf("%s: %llu bytes\n", argv[2], static_cast<unsigned long long>(log.Written()));
  return 0;
}
