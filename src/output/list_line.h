#pragma once

#include <cstddef>
#include <string_view>

#include "output/line_buffer.h"
#include "output/line_item.h"

namespace orbigrid {

// The text as it stands, then a line feed.
void render_plain_line(line_buffer& out, std::string_view text);

// For a line longer than the whole buffer (which only a text can make): the item in parts.
void append_item(line_buffer& out, std::string_view text);
template <typename Number>
void append_item(line_buffer& out, Number value) {
  char* const blank = out.reserve(1 + item_width(value));
  *blank = ' ';
  out.commit(write_item(value, blank + 1));
}

template <typename... Items>
void render_items(line_buffer& out, Items... items) {
  // Every item's width is known before it is written, so one reservation makes room for the
  // whole line.
  const std::size_t length = (... + (1 + item_width(items))) + 1;
  if (length > line_buffer::capacity) {
    (append_item(out, items), ...);
    out.append('\n');
    return;
  }
  char* next = out.reserve(length);
  ((*next = ' ', next = write_item(items, next + 1)), ...);
  *next++ = '\n';
  out.commit(next);
}

// A blank before every item (the line's leading blank, then one separator between items),
// texts unchanged, integers and reals in their fixed-width fields, then a line feed.
template <typename... Items>
void render_list_line(line_buffer& out, const Items&... items) {
  static_assert(sizeof...(Items) > 0, "a list line holds at least one item");
  render_items(out, as_item(items)...);
}

}  // namespace orbigrid
