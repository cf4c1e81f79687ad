#pragma once
// What the shell is built from: constant data supplied by the application.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace pelko::shell {

struct PackageInfo {
  std::string name;
  std::string version;
  std::string description;
  std::string package_name;
};

struct Identity {
  std::string product_name;
  std::string version;
  std::uint64_t version_major = 0;
  std::uint64_t version_minor = 0;
  std::uint64_t version_patch = 0;
  std::string identifier;  // reverse-domain application id
  PackageInfo package;
};

// Settings of the one window the shell creates when its loop starts.
struct WindowConfig {
  std::string label;
  std::string page;  // application path inside the asset set
  std::string title;
  int width = 800;
  int height = 600;
  int min_width = 0;  // 0: no minimum
  int min_height = 0;
  bool center = false;
  bool transparent = false;
  bool decorations = true;
  bool shadow = true;
  bool drag_drop_enabled = true;
  bool resizable = true;
  bool maximizable = true;
  bool minimizable = true;
  bool closable = true;
  bool visible = true;
  bool focus = true;
  bool maximized = false;
  bool fullscreen = false;
  bool always_on_top = false;
  bool skip_taskbar = false;
};

// One embedded file, Brotli-compressed.
struct Asset {
  std::string_view path;  // "/index.html"
  std::span<const std::uint8_t> brotli;
};

struct AssetSet {
  std::span<const Asset> files;
  std::string_view global_script_hash;          // "'sha256-...'"
  std::vector<std::string> index_script_hashes;  // page-specific hashes of "/index.html"
};

struct Icon {
  int width = 0;
  int height = 0;
  std::span<const std::uint8_t> rgba;  // width * height * 4 bytes
};

// Who may call a permitted built-in command.
struct PermissionRule {
  bool local_content_only = true;
  std::vector<std::string> window_patterns;  // glob patterns on the window label
};

struct PermissionSet {
  std::vector<std::string> commands;  // "plugin:window|start_dragging"
  PermissionRule rule;
};

struct DevSettings {
  std::string dev_url;
  std::string frontend_dist;
  std::vector<std::string> bundle_icons;
};

struct Context {
  Identity identity;
  WindowConfig window;
  std::string content_security_policy;
  AssetSet assets;
  Icon default_icon;
  PermissionSet permissions;
  DevSettings dev;
};

}  // namespace pelko::shell
