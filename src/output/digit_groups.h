#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace orbigrid {

// Every number from 0000 to 9999 as four characters: the digits that the number fields are
// built from, four at a time. With leading zeros for the inner groups of a number, with leading
// blanks for the leftmost group of an integer.
inline constexpr std::size_t digit_group_size = 4;
inline constexpr std::uint32_t digit_group_count = 10'000;
using digit_group_table = std::array<char, digit_group_size * digit_group_count>;

constexpr digit_group_table make_digit_groups(char padding) {
  digit_group_table groups{};
  for (std::uint32_t value = 0; value < digit_group_count; ++value) {
    char* group = groups.data() + digit_group_size * value;
    std::uint32_t rest = value;
    for (std::size_t i = digit_group_size; i-- > 0; rest /= 10) {
      const bool before_the_digits = rest == 0 && i + 1 < digit_group_size;
      group[i] = before_the_digits ? padding : static_cast<char>('0' + rest % 10);
    }
  }
  return groups;
}
inline constexpr digit_group_table zero_padded_groups = make_digit_groups('0');
inline constexpr digit_group_table blank_padded_groups = make_digit_groups(' ');

// The four characters of `value` (below digit_group_count) from `groups`.
inline const char* digit_group(const digit_group_table& groups, std::uint32_t value) {
  return groups.data() + digit_group_size * value;
}

inline void write_digit_group(const digit_group_table& groups, std::uint32_t value, char* out) {
  std::memcpy(out, digit_group(groups, value), digit_group_size);
}

}  // namespace orbigrid
