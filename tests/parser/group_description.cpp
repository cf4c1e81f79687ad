/*
 * Builds the test-only text form of entries and groups. An entry is its on/off state followed by
 * its ip, hostname and comment joined by bars. Groups are separated by line feeds, with none after
 * the last.
 */
#include "parser/group_description.hpp"

namespace pelko::parser::testing {

std::string describe(const model::HostEntry& entry) {
  std::string out = entry.enabled ? "on " : "off ";
  out.append(entry.ip()).append("|").append(entry.hostname()).append("|").append(entry.comment());
  return out;
}

std::string describe(const std::vector<model::HostGroup>& groups) {
  std::string out;
  for (const auto& group : groups) {
    if (!out.empty()) out += "\n";
    out += "[" + group.name + "]";
    for (std::size_t i = 0; i < group.entries.size(); ++i) {
      out += (i == 0 ? " " : "; ") + describe(group.entries[i]);
    }
  }
  return out;
}

}  // namespace pelko::parser::testing
