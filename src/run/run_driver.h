// The run driver: the two runs, each one straight sequence from the banner
// to the exit code. Without "/SD:" the run updates the node's kept days and
// writes the bulletins from them; with it, the run only reports the days
// from its date.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "run/run_state.h"

namespace qz {

// Runs the whole tool with the arguments (the program name not among them),
// printing to `out`, and returns the exit code.
int RunProgram(const std::vector<std::string>& arguments, std::ostream& out);

// The log steps of the two runs, which the fuzz targets take too.
//
// After the day table is loaded (the updating run) or reset ("/SD:"): the
// current day starts as slot 24, and reading from the start stamp and its
// day number, which limits nothing for a stamp without a date. The updating
// run's start stamp is slot 24's; a "/SD:" run's is its date.
void StartFromKeptDay(RunState& run);
void StartFromDate(RunState& run);

// Open the log, put it where the analysis starts and read to where it ends,
// then put the current day in slot 24 and close the log. The updating run
// goes on where the last run stopped when the resume record loaded is sound
// for the table and the log, or else finds its start past the kept day, and
// takes from the log what the record it saves needs; a "/SD:" run finds its
// start from its date. Each prints the two progress lines, each flushed as
// it is printed. A read error of the log stops the run before anything is
// written ("Unable to read file: ").
void ReadLogForUpdate(RunState& run, std::ostream& out);
void ReadLogFromDate(RunState& run, std::ostream& out);

}  // namespace qz
