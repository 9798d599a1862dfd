/*
 * Fills the table with the external names from the configuration and the fixed built-in names; a
 * missing external key stops the run.
 */
#include "config/protocol_table.h"

#include "text/columns.h"
#include "text/upper_case.h"

namespace qz {

void BuildProtocolTable(ProtocolTable& table, const ConfigList& list) {
  // The built-in names go behind the 18 external ones, at 18 to 27.
  for (std::size_t i = 0; i < kFixedProtocolNames.size(); ++i) table[kProtocolKeys.size() + i] = kFixedProtocolNames[i];
  for (std::size_t i = 0; i < kProtocolKeys.size(); ++i) {
    BoundedText<70> value = UpperCaseText(BoundedText<70>(FindConfigValue(kProtocolKeys[i], list)));
    table[i] = TextFrom(value.View(), 12);
  }
}

}  // namespace qz
