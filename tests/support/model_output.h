#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace orbigrid::testing {

inline constexpr std::size_t model_size = 718'163;
inline constexpr std::size_t model_line_count = 16'110;
inline constexpr std::string_view model_sha256 = ORBIGRID_MODEL_SHA256;

// The model file that one plain run of the program writes into an empty folder, made once.
const std::string& generated_model();

// The lines of `text`, without their line feeds.
std::vector<std::string_view> split_lines(std::string_view text);

}  // namespace orbigrid::testing
