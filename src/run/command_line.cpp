/*
 * Turns the arguments of a run into its settings and prints why a run stopped. ParseCommandLine
 * leaves the raw "/SD:" text in the start stamp, and CheckStartDate has to follow it, since a
 * stamp still equal to kUnset means that no date was given. Both refuse input by throwing
 * FatalError, which PrintFatalError turns into a message, with the usage text where the code's
 * table entry asks for it.
 */
#include "run/command_line.h"

#include "text/columns.h"
#include "text/compare.h"
#include "text/console_text.h"
#include "text/upper_case.h"

namespace qz {

void ParseCommandLine(const std::vector<std::string>& arguments, RunSettings& settings, StampText& start_stamp) {
  if (arguments.empty() || arguments.size() > kMaxArguments) throw FatalError(FatalErrorCode::kWrongArgumentCount, "");
  for (const std::string& argument : arguments) {
    // The whole argument is raised, so switches match in either case and their values, the log
    // file name among them, are raised too.
    BoundedText<80> text = UpperCaseText(BoundedText<80>(argument));
    std::string_view arg = text.View();
    // Every test looks at this argument, so "/CB" passes both "/C" tests.
    if (arg.starts_with("/U:")) settings.UsageBulletin = TextPart(arg, 4, 5);
    if (arg.starts_with("/P:")) settings.ProtocolBulletin = TextPart(arg, 4, 5);
    if (arg.starts_with("/D:")) settings.DayBulletin = TextPart(arg, 4, 5);
    if (arg.starts_with("/S:")) settings.SpeedBulletin = TextPart(arg, 4, 5);
    if (arg.starts_with("/L:")) settings.LogFileName = TextFrom(arg, 4);
    // Has to come before the "/CB" test: in the other order "/CB" would end with ClearText false.
    if (arg.starts_with("/C")) {
      settings.ClearAnsi = true;
      settings.ClearText = false;
    }
    if (arg.starts_with("/CB")) {
      settings.ClearAnsi = true;
      settings.ClearText = true;
    }
    if (arg.starts_with("/SD:")) start_stamp = TextFrom(arg, 5);
  }
  if (settings.UsageBulletin == kUnset && settings.ProtocolBulletin == kUnset && settings.DayBulletin == kUnset &&
      settings.SpeedBulletin == kUnset) {
    throw FatalError(FatalErrorCode::kNoBulletins, "");
  }
}

void CheckStartDate(StampText& start_stamp, bool& start_date_given) {
  if (start_stamp == kUnset) {
    start_stamp = kBlankSlotMark;
    return;
  }
  // "03-07" becomes " 3-07". An empty stamp has no first character to look at, hence the test
  // before it.
  if (!start_stamp.Empty() && start_stamp.At(1) == '0') start_stamp.SetAt(1, ' ');
  std::string_view date = start_stamp.View();
  // The length is tested first, which keeps both slices and date[2] inside the text; "3-07" has
  // four characters and is refused.
  bool valid = date.size() == 5 && CompareText(date.substr(0, 2), "12") <= 0 &&
               CompareText(date.substr(3, 2), "31") <= 0 && date[2] == '-';
  if (!valid) throw FatalError(FatalErrorCode::kInvalidDate, date);
  start_date_given = true;
}

void ShowUsage(std::ostream& out) {
  out << "Usage: QZLOGANS /U:n | /P:n | /D:n | /S:n [/L:<filespec>] [/C[B]] [/SD:<date>]\n"
         "\n"
         "   /U:n          = Usage    Bulletin number.\n"
         "   /P:n          = Protocol Bulletin number.\n"
         "   /D:n          = Day      Bulletin number.\n"
         "   /S:n          = Speed    Bulletin number,\n"
         "   /L:<filespec> = Path and filename for different logfile.\n"
         "   /C            = Clear the screen (ANSI only).\n"
         "   /CB           = Clear the screen (ANSI and ASCII).\n"
         "   /SD:<date>    = Date to start reading from. <mm-dd>\n"
         "\n"
         "Either /U:n or /P:n or /D:n or /S:n must be present.\n"
         "\n";
}

void PrintFatalError(std::ostream& out, const FatalError& error) {
  const FatalMessage& message = MessageOf(kFatalMessages, error.Code());
  out << '\n' << message.Message;
  if (message.ShowsUsage) {
    ShowUsage(out);
  } else {
    out << ConsoleText(error.Text()) << '\n';
  }
}

}  // namespace qz
