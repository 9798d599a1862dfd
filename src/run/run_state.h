// Everything one run holds, owned by the driver for the whole run.
#pragma once

#include <cstdint>
#include <optional>

#include "bulletin/bulletin_recipe.h"
#include "bulletin/page.h"
#include "config/host_configuration.h"
#include "log/log_analysis.h"
#include "log/log_pass.h"
#include "log/resume_record.h"
#include "platform/directory_lock.h"
#include "run/command_line.h"
#include "stats/day_table.h"
#include "stats/history_file.h"

namespace qz {

struct RunState {
  HostConfiguration Host;
  RunSettings Settings;
  StampText StartStamp = kUnset;  // the "/SD:" text, then the stamp reading starts from
  std::int32_t StartDayNumber = 0;
  DayState Days;
  LogPass Log{Days};
  ReadingEnd Reading = ReadingEnd::kLogEnd;  // how the reading ended
  std::optional<ResumeRecord> Resume;        // the record loaded, when there is a sound one
  ResumeRecord NextResume;                   // the record this run saves, taken from the log it read
  KeptHistory History;                       // the history loaded, which the save merges the days into
  BulletinData Bulletins;                    // captions, totals and bar lengths for every bulletin
  BulletinPage TextPage;
  FinishedPage PlainPage;  // TextPage finished: markers removed
  FinishedPage AnsiPage;   // TextPage finished: markers as colour escapes
  DirectoryLocks Locks;    // the data and bulletin directories, held to the end of the run
};

}  // namespace qz
