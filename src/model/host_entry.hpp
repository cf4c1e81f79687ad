#pragma once

#include <string_view>

#include "model/entry_texts.hpp"
#include "model/uuid.hpp"

namespace pelko::model {

// One hosts line.
class HostEntry {
 public:
  HostEntry(Uuid entry_id, std::string_view ip, std::string_view hostname, std::string_view comment, bool is_enabled)
      : id(entry_id), enabled(is_enabled), texts_(ip, hostname, comment) {}

  // A fresh id; the texts are taken over unchanged.
  static HostEntry create(std::string_view ip, std::string_view hostname, std::string_view comment,
                          bool enabled);

  std::string_view ip() const { return texts_.ip(); }
  std::string_view hostname() const { return texts_.hostname(); }
  std::string_view comment() const { return texts_.comment(); }  // without its "#"; empty means none
  void set_texts(std::string_view new_ip, std::string_view new_hostname, std::string_view new_comment) {
    texts_ = EntryTexts(new_ip, new_hostname, new_comment);
  }

  Uuid id;
  bool enabled = true;

 private:
  EntryTexts texts_;
};

}  // namespace pelko::model
