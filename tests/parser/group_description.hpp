#pragma once
// A readable one-text form of parsed groups, so that a table of cases can state
// the whole expected result and a failure shows what came out.

#include <string>
#include <vector>

#include "model/host_entry.hpp"
#include "model/host_group.hpp"

namespace pelko::parser::testing {

// "on 1.1.1.1|a|comment"
std::string describe(const model::HostEntry& entry);

// One line per group: "[name]" followed by " " and each entry's description, joined by "; ".
std::string describe(const std::vector<model::HostGroup>& groups);

}  // namespace pelko::parser::testing
