// Equality of day records for the tests: a failure names the field that
// differs and both values.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "stats/day_record.h"
#include "support/record_difference.h"

namespace qz::testing {

inline ::testing::AssertionResult SameRecord(const DayRecord& a, const DayRecord& b) {
  if (a == b) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "the records differ in " << RecordDifference(a, b);
}

}  // namespace qz::testing
