#pragma once

#include <string_view>

namespace pelko::shell {

// Content type by file extension; unknown ones are served as octet streams.
std::string_view content_type_for(std::string_view path);

}  // namespace pelko::shell
