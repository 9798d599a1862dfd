// A real log file in a temporary directory, opened into a LogPass through the
// DOS file layer, and the day state the reading moves on.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "log/log_pass.h"
#include "platform/dos_file.h"
#include "stats/day_table.h"
#include "support/host_fixture.h"

namespace qz::logtest {

class LogTest : public ::testing::Test {
 protected:
  void OpenLogBytes(std::string_view bytes) {
    dir_.Write("QZ.LOG", bytes);
    log_.File.reset();
    std::optional<InputFile> file = InputFile::Open(dir_.PathOf("QZ.LOG"));
    ASSERT_TRUE(file.has_value());
    log_.File.emplace(std::move(*file), kLogLineWidth);
  }
  void OpenLog(const std::vector<std::string>& lines) { OpenLogBytes(testing::CrLf(lines)); }

  std::string Buffer() const { return std::string(log_.LineBuffer.View()); }
  std::string NextLine() { return std::string(log_.File->ReadLine()); }
  bool AtEnd() { return log_.File->AtEnd(); }

  testing::TempDir dir_;
  DayState days_;
  LogPass log_{days_};
};

}  // namespace qz::logtest
