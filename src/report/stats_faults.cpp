/*
 * Turns the faults of a statistics table into lines of text, each led by its slot number. The
 * sentences are put together in code page 437 and converted to UTF-8 only in WriteLine, so stamps
 * and protocol labels are converted exactly once. An overlong transfer block is no StatsFault:
 * WriteStatsFaults finds it in the report's reading position and adds its line last.
 */
#include <string>

#include "report/stats_report.h"
#include "text/cp437.h"

namespace qz {
namespace {

std::string FaultText(const StatsFault& fault, const StatsReport& report) {
  // Fault slots count from 1, so slot 24 reads element 23 of the table.
  std::string stamp = "stamp \"" + std::string(report.Table[fault.Slot - 1].Stamp.View()) + "\"";
  switch (fault.Kind) {
    case StatsFaultKind::kStampTooLong:
      return "stamp length " + std::to_string(fault.Value) + " is over 11";
    case StatsFaultKind::kStampNoDate:
      return stamp + " is no date";
    case StatsFaultKind::kStampAboveLog:
      return stamp + " sorts above every log line: a later run would skip the whole log";
    case StatsFaultKind::kNegativeCounter:
      return CounterName(fault.Counter, fault.Index, report.Protocols) + " negative (" + std::to_string(fault.Value) +
             ")";
    case StatsFaultKind::kCounterHeld:
      break;
  }
  return CounterName(fault.Counter, fault.Index, report.Protocols) + " held at 32767";
}

void WriteLine(const std::string& line, std::ostream& out) {
  out << Cp437ToUtf8(line, ControlBytes::kAsSymbols) << '\n';
}

}  // namespace

std::string CounterName(CounterKind counter, std::size_t index, const ProtocolLabels& protocols) {
  switch (counter) {
    case CounterKind::kCallsByHour:
      // The index is the hour itself, from 0, so index 9 reads "calls in hour 09".
      return std::string("calls in hour ") + (index < 10 ? "0" : "") + std::to_string(index);
    case CounterKind::kFilesSent:
      return "files sent with " + protocols[index];
    case CounterKind::kFilesReceived:
      return "files received with " + protocols[index];
    case CounterKind::kConnectsBySpeed:
      break;
  }
  return "calls at " + std::string(kSpeedList[index]);
}

std::size_t WriteStatsFaults(const std::vector<StatsFault>& faults, const StatsReport& report, std::ostream& out) {
  for (const StatsFault& fault : faults)
    WriteLine("slot " + std::to_string(fault.Slot) + ": " + FaultText(fault, report), out);
  // BlockOpenOverADay is true only for a transfer block with both moments present, so Since may be
  // dereferenced below and Protocol holds a number. That number counts from 1: protocol 1 takes
  // label 0.
  if (!report.Reading || !BlockOpenOverADay(*report.Reading)) return faults.size();
  // The record's place belongs to the newest day, the one reading reached.
  const ReadingPosition& reading = *report.Reading;
  WriteLine("slot " + std::to_string(kSlotCount) + ": transfer block of " + report.Protocols[reading.Protocol - 1] +
                " open since " + MomentText(*reading.Since) +
                ", for more than a day: no later call is counted until the log is mended",
            out);
  return faults.size() + 1;
}

}  // namespace qz
