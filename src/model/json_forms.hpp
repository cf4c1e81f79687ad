#pragma once
// The JSON forms of the records: keys in field order, absent optionals as null.

#include <string>
#include <vector>

#include "model/app_config.hpp"
#include "model/backup_info.hpp"
#include "model/group_meta.hpp"
#include "model/host_entry.hpp"
#include "model/host_group.hpp"
#include "model/json/json_writer.hpp"

namespace pelko::model {

void write_json(json::JsonWriter& writer, const HostEntry& entry);
void write_json(json::JsonWriter& writer, const HostGroup& group);
// The group's members without the braces, for a form that adds members of its own.
void write_group_members(json::JsonWriter& writer, const HostGroup& group);
void write_json(json::JsonWriter& writer, const GroupMeta& meta);
void write_json(json::JsonWriter& writer, const BackupInfo& backup);
void write_json(json::JsonWriter& writer, const AppConfig& config);
void write_json(json::JsonWriter& writer, const std::string& text);

template <class T>
void write_json(json::JsonWriter& writer, const std::vector<T>& items) {
  writer.begin_array();
  for (const auto& item : items) write_json(writer, item);
  writer.end_array();
}

// Written once into a buffer of the exact size, counted by a first pass: a reply of a large
// group is a hundred megabytes, and growing it would copy it over and over.
template <class T>
std::string to_json(const T& value, json::Style style) {
  json::JsonWriter counter(style);
  write_json(counter, value);
  std::string out = json::text_with_room(counter.counted());
  json::JsonWriter writer(out, style);
  write_json(writer, value);
  return out;
}

}  // namespace pelko::model
