#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace orbigrid::testing {

// The model's size, lines and digest, from tests/model_facts.cmake through the build.
inline constexpr std::size_t model_size = ORBIGRID_MODEL_SIZE;
inline constexpr std::size_t model_line_count = ORBIGRID_MODEL_LINES;
inline constexpr std::string_view model_sha256 = ORBIGRID_MODEL_SHA256;
// Where those live, and what comes along with a change, for a failing test to say.
inline constexpr std::string_view model_facts_hint =
    "model_size, model_lines and model_sha256 live in tests/model_facts.cmake: if the model "
    "changed on purpose, set them there to the new model's, update the figures in the texts (test "
    "shipped_texts_state_the_built_model) and draw docs/orbigrid.svg again, as "
    "docs/DEVELOPMENT.md says under \"Changing the model\"";

// The model file that one plain run of the program writes into an empty folder, made once.
const std::string& generated_model();

// The lines of `text`, without their line feeds.
std::vector<std::string_view> split_lines(std::string_view text);

}  // namespace orbigrid::testing
