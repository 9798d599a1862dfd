/*
 * Gives each protocol a unique label, using a set of the labels taken so far.
 */
#include "config/protocol_labels.h"

#include <set>

namespace qz {

ProtocolLabels MakeProtocolLabels(const std::optional<ProtocolTable>& table) {
  ProtocolLabels labels;
  std::set<std::string> taken;
  constexpr std::size_t kExternalCount = kProtocolKeys.size();
  // The built-in names come last in the array but are entered first, so no external protocol can
  // take one.
  for (std::size_t i = 0; i < kFixedProtocolNames.size(); ++i) {
    labels[kExternalCount + i] = std::string(kFixedProtocolNames[i]);
    taken.insert(labels[kExternalCount + i]);
  }
  for (std::size_t i = 0; i < kExternalCount; ++i) {
    std::string label = table ? std::string((*table)[i].View()) : std::string();
    // The key itself may be taken: if "E0" is named "E1" and "E1" has no name, the second becomes
    // "E1*".
    if (label.empty() || taken.count(label) != 0) label = std::string(kProtocolKeys[i]);
    while (taken.count(label) != 0) label += '*';
    taken.insert(label);
    labels[i] = label;
  }
  return labels;
}

}  // namespace qz
