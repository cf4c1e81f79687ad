/*
 * Writes each record type as JSON through a JsonWriter, with keys in a fixed order. A HostEntry in
 * compact style takes a fast path that builds the whole object in one sized_value call. The pretty
 * style uses the writer's token calls. Ids and timestamps go out through raw because their text
 * needs no escaping. to_json runs each function twice, once on a counting writer and once on the
 * real one, so both runs must produce the same bytes.
 */
#include "model/json_forms.hpp"

namespace pelko::model {

void write_json(json::JsonWriter& writer, const std::string& text) { writer.string(text); }

namespace {

// copy returns the number of characters copied, which is the whole text because the buffer was
// sized for it. The result is the position just past the copy.
char* put(char* at, std::string_view text) { return at + text.copy(at, text.size()); }

// The compact form in one piece: the keys and the id need no escaping, and a blocklist
// reply has a million entries.
void write_compact_entry(json::JsonWriter& writer, const HostEntry& entry) {
  // The id key ends with the id's opening quote, and ip_key begins with its closing quote, so the
  // bare id text sits between them.
  constexpr std::string_view id_key = R"({"id":")";
  constexpr std::string_view ip_key = R"(","ip":)";
  constexpr std::string_view hostname_key = R"(,"hostname":)";
  constexpr std::string_view comment_key = R"(,"comment":)";
  constexpr std::string_view enabled_key = R"(,"enabled":)";
  const std::string_view enabled = entry.enabled ? "true}" : "false}";
  // Must equal exactly what the fill below writes. The fixed parts total 84 bytes, plus 5 for
  // "true}" or 6 for "false}", plus the three escaped texts.
  const std::size_t size = id_key.size() + Uuid::text_length + ip_key.size() + json::escaped_size(entry.ip()) +
                           hostname_key.size() + json::escaped_size(entry.hostname()) + comment_key.size() +
                           json::escaped_size(entry.comment()) + enabled_key.size() + enabled.size();
  // Each step returns the end of what it wrote, and the next step starts there.
  writer.sized_value(size, [&](char* at) {
    at = entry.id.write_text(put(at, id_key));
    at = json::write_escaped(put(at, ip_key), entry.ip());
    at = json::write_escaped(put(at, hostname_key), entry.hostname());
    at = json::write_escaped(put(at, comment_key), entry.comment());
    put(put(at, enabled_key), enabled);
  });
}

}  // namespace

void write_json(json::JsonWriter& writer, const HostEntry& entry) {
  // The pretty style needs newlines and indentation from the writer, so only the compact style
  // takes the one-piece path.
  if (writer.style() == json::Style::Compact) {
    write_compact_entry(writer, entry);
    return;
  }
  std::string id;
  // Two extra bytes for the quotation marks around the id.
  id.reserve(Uuid::text_length + 2);
  id += '"';
  entry.id.append_text(id);
  id += '"';
  writer.begin_object();
  writer.key("id");
  writer.raw(id);  // hex digits and dashes only: nothing to escape
  writer.key("ip");
  writer.string(entry.ip());
  writer.key("hostname");
  writer.string(entry.hostname());
  writer.key("comment");
  writer.string(entry.comment());
  writer.key("enabled");
  writer.boolean(entry.enabled);
  writer.end_object();
}

namespace {

void write_timestamp(json::JsonWriter& writer, const Timestamp& time) {
  std::string text;
  // A capacity hint covering the quotes plus the usual form of at most 30 characters: a four-digit
  // year, nine fraction digits and "Z".
  text.reserve(34);
  text += '"';
  time.append_rfc3339(text);
  text += '"';
  writer.raw(text);  // digits and separators only
}

}  // namespace

void write_json(json::JsonWriter& writer, const HostGroup& group) {
  writer.begin_object();
  write_group_members(writer, group);
  writer.end_object();
}

// Writes no braces, so the caller must already have opened an object. The entries go out through
// the vector overload, one HostEntry object each.
void write_group_members(json::JsonWriter& writer, const HostGroup& group) {
  writer.key("id");
  writer.string(group.id);
  writer.key("name");
  writer.string(group.name);
  writer.key("enabled");
  writer.boolean(group.enabled);
  writer.key("entries");
  write_json(writer, group.entries);
  writer.key("createdAt");
  write_timestamp(writer, group.created_at);
  writer.key("updatedAt");
  write_timestamp(writer, group.updated_at);
}

void write_json(json::JsonWriter& writer, const GroupMeta& meta) {
  writer.begin_object();
  writer.key("id");
  writer.string(meta.id);
  writer.key("name");
  writer.string(meta.name);
  writer.key("enabled");
  writer.boolean(meta.enabled);
  writer.key("createdAt");
  write_timestamp(writer, meta.created_at);
  writer.key("updatedAt");
  write_timestamp(writer, meta.updated_at);
  // When there is no file name, the key is left out entirely rather than written as null.
  if (meta.file_name) {
    writer.key("fileName");
    writer.string(*meta.file_name);
  }
  writer.end_object();
}

void write_json(json::JsonWriter& writer, const BackupInfo& backup) {
  writer.begin_object();
  writer.key("name");
  writer.string(backup.name);
  writer.key("path");
  writer.string(backup.path);
  writer.key("modified");
  writer.string(backup.modified);
  writer.key("size");
  writer.unsigned_integer(backup.size);
  writer.end_object();
}

void write_json(json::JsonWriter& writer, const AppConfig& config) {
  writer.begin_object();
  writer.key("hostsPath");
  writer.string(config.hosts_path);
  writer.key("autoSave");
  writer.boolean(config.auto_save);
  writer.key("theme");
  writer.string(config.theme);
  writer.key("locale");
  writer.string(config.locale);
  writer.key("flushDnsOnSave");
  writer.boolean(config.flush_dns_on_save);
  writer.key("activeGroupId");
  writer.string(config.active_group_id);
  writer.key("shortcutToggleWindow");
  writer.string(config.shortcut_toggle_window);
  writer.key("installId");
  writer.string(config.install_id);
  writer.key("lastUpdateCheckAt");
  // The key is always written, with null standing for a check that never happened.
  if (config.last_update_check_at) {
    write_timestamp(writer, *config.last_update_check_at);
  } else {
    writer.null();
  }
  writer.key("minUpdateCheckIntervalSeconds");
  // Written as a bare unsigned number through the writer, not as a string.
  writer.unsigned_integer(config.min_update_check_interval_seconds);
  writer.end_object();
}

}  // namespace pelko::model
