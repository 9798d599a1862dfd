// The one way the tests catch a stop: the code and text of the stop a call
// ends with, or nothing when the call returns, so that a test compares the
// whole outcome in one expectation and a call that does not stop shows as
// nothing rather than passing unseen.
#pragma once

#include <optional>
#include <string>
#include <utility>

#include "platform/stop.h"

namespace qz::testing {

template <typename CodeEnum>
using StopOutcome = std::optional<std::pair<CodeEnum, std::string>>;

template <typename CodeEnum, typename Call>
StopOutcome<CodeEnum> StopOf(Call call) {
  try {
    call();
  } catch (const Stop<CodeEnum>& stop) {
    return std::make_pair(stop.Code(), stop.Text());
  }
  return std::nullopt;
}

// The outcome of a call that stops with this code and text.
template <typename CodeEnum>
StopOutcome<CodeEnum> Stopped(CodeEnum code, std::string text) {
  return std::make_pair(code, std::move(text));
}

}  // namespace qz::testing
