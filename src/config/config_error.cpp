/*
 * Builds the line of a stop from the message table, passing only the error's own text through
 * ConsoleText.
 */
#include "config/config_error.h"

#include "text/console_text.h"

namespace qz {

std::string ConfigErrorLine(const ConfigError& error) {
  const ConfigMessage& message = MessageOf(kConfigMessages, error.Code());
  return "[CNF10]" + std::string(message.Before) + ConsoleText(error.Text()) + std::string(message.After);
}

}  // namespace qz
