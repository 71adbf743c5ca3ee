#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace orbigrid {

// Eight characters of a field held in one 64-bit word, the first character in the lowest
// byte. The fields are put together in such words and stored whole, so that every character
// stays in a register until it is written.
using char_word = std::uint64_t;

inline constexpr char_word blank_word = 0x2020202020202020;

// `c` as the character at `position` (0 to 7) of a word.
constexpr char_word char_at(char c, int position) {
  return char_word{static_cast<unsigned char>(c)} << (8 * position);
}

// Every number from 000 to 999 as the codes of its three characters, the first in the lowest
// byte: with leading zeros for the digits of a real, with leading blanks for an integer.
using digit_triples = std::array<std::uint32_t, 1000>;
constexpr digit_triples make_digit_triples(char padding) {
  digit_triples triples{};
  for (std::uint32_t value = 0; value < triples.size(); ++value) {
    const std::uint32_t hundreds = value / 100;
    const std::uint32_t tens = value / 10 % 10;
    const std::uint32_t ones = value % 10;
    const char first = value < 100 ? padding : static_cast<char>('0' + hundreds);
    const char second = value < 10 ? padding : static_cast<char>('0' + tens);
    triples[value] = static_cast<std::uint32_t>(char_at(first, 0) | char_at(second, 1) |
                                                char_at(static_cast<char>('0' + ones), 2));
  }
  return triples;
}
inline constexpr digit_triples zero_padded_triples = make_digit_triples('0');
inline constexpr digit_triples blank_padded_triples = make_digit_triples(' ');

// Stores the word's eight characters at `out`, first character first, whatever the byte order
// of the processor.
inline void store_chars(char_word word, char* out) {
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(out, &word, sizeof word);
  } else {
    for (std::size_t i = 0; i < sizeof word; ++i) out[i] = static_cast<char>(word >> (8 * i));
  }
}

}  // namespace orbigrid
