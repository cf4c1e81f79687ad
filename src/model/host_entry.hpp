#pragma once

#include <string_view>

#include "model/compact_string.hpp"
#include "model/uuid.hpp"

namespace pelko::model {

// One hosts line.
struct HostEntry {
  Uuid id;
  CompactString ip;
  CompactString hostname;
  CompactString comment;  // without its "#"; empty means none
  bool enabled = true;

  // A fresh id; the texts are taken over unchanged.
  static HostEntry create(std::string_view ip, std::string_view hostname, std::string_view comment,
                          bool enabled);
};

}  // namespace pelko::model
