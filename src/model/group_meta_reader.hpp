#pragma once

#include <string_view>
#include <vector>

#include "model/group_meta.hpp"
#include "model/json/json_value.hpp"

namespace pelko::model {

// Reads one element in its object or array form.
json::ReadResult<GroupMeta> read_group_meta(const json::Value& value);

// Reads a manifest text: a JSON array of GroupMeta; the first bad element fails it all.
json::ReadResult<std::vector<GroupMeta>> read_group_metas(std::string_view text);

}  // namespace pelko::model
