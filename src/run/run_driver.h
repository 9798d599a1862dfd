// The run driver: one straight pass from the banner to the exit code.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "run/run_state.h"

namespace qz {

// Runs the whole tool with the arguments (the program name not among them),
// printing to `out`, and returns the exit code.
int RunProgram(const std::vector<std::string>& arguments, std::ostream& out);

// The log steps of a run, which the log fuzz target takes too. After the day
// table is loaded, or reset for "/SD:": the current day starts as slot 24,
// and reading from the start stamp (the "/SD:" date, else slot 24's stamp)
// and its day number, which limits nothing for a stamp without a date.
void StartFromTable(RunState& run);

// Opens the log, goes on where the last run stopped when the resume record
// loaded is sound for the table and the log (never with "/SD:") or else
// finds where the analysis starts, and reads to where it ends; then puts the
// current day in slot 24, takes from the log what the record to be saved
// needs (not with "/SD:"), and closes it. Prints the two progress lines, each
// flushed as it is printed. A read error of the log stops the run before
// anything is written ("Unable to read file: ").
void ReadLog(RunState& run, std::ostream& out);

}  // namespace qz
