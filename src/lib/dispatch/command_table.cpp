/*
 * Linear search by name. With duplicate names the first one listed wins, and an unknown name gives
 * null.
 */
#include "lib/dispatch/command_table.hpp"

namespace pelko::lib {

const Command* CommandTable::find(std::string_view name) const {
  for (const auto& command : commands_) {
    if (command.name == name) return &command;
  }
  return nullptr;
}

}  // namespace pelko::lib
