/*
 * Maps a path's file extension to a content type through a fixed table, matching without regard to
 * case and falling back to a generic binary type.
 */
#include "shell/content_type.hpp"

#include <algorithm>
#include <cctype>
#include <string>

namespace pelko::shell {

std::string_view content_type_for(std::string_view path) {
  struct Type {
    std::string_view extension, type;
  };
  static constexpr Type types[] = {
      {".html", "text/html"},        {".htm", "text/html"},        {".js", "text/javascript"},
      {".mjs", "text/javascript"},   {".css", "text/css"},         {".json", "application/json"},
      {".map", "application/json"},  {".svg", "image/svg+xml"},    {".png", "image/png"},
      {".jpg", "image/jpeg"},        {".jpeg", "image/jpeg"},      {".gif", "image/gif"},
      {".webp", "image/webp"},       {".ico", "image/x-icon"},     {".woff", "font/woff"},
      {".woff2", "font/woff2"},      {".ttf", "font/ttf"},         {".otf", "font/otf"},
      {".wasm", "application/wasm"}, {".txt", "text/plain"},
  };
  // The extension is taken from the last path segment only, so a dot in a folder name never
  // counts: "/a.b/file" has no extension.
  const auto slash = path.rfind('/');
  const auto name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  // Only the last dot counts: "/fonts/Icon.WOFF2" gives ".woff2" after lowering and so
  // "font/woff2", while "data.tar.gz" gives ".gz", which is not in the table.
  const auto dot = name.rfind('.');
  if (dot != std::string_view::npos) {
    std::string extension(name.substr(dot));
    std::ranges::transform(extension, extension.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const auto& type : types) {
      if (type.extension == extension) return type.type;
    }
  }
  // Also reached for a name without any dot.
  return "application/octet-stream";
}

}  // namespace pelko::shell
