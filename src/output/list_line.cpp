#include "output/list_line.h"

#include <algorithm>

#include "output/number_fields.h"

namespace orbigrid {
namespace {

constexpr std::size_t longest_field = std::max(integer_field_width, real_field_width);

// The blank before the item and the item itself, from `next` on, flushing the buffer first
// where they would not fit. Returns the end of what was written.
char* write_item(line_buffer& out, char* next, const line_item& item) {
  switch (item.kind()) {
    case item_kind::text:
      if (item.text().size() >= line_buffer::capacity) {
        // Longer than the whole buffer: written in parts.
        out.commit(next);
        out.append(' ');
        out.append(item.text());
        return out.reserve(0);
      }
      next = out.room_at(next, 1 + item.text().size());
      *next = ' ';
      return std::copy(item.text().begin(), item.text().end(), next + 1);
    case item_kind::integer:
      next = out.room_at(next, 1 + longest_field);
      *next = ' ';
      return write_integer_field(item.integer(), next + 1);
    case item_kind::real:
      next = out.room_at(next, 1 + longest_field);
      *next = ' ';
      return write_real_field(item.real(), next + 1);
  }
  return next;
}

}  // namespace

void render_plain_line(line_buffer& out, std::string_view text) {
  out.append(text);
  out.append('\n');
}

void render_list_line(line_buffer& out, std::initializer_list<line_item> items) {
  char* next = out.reserve(0);
  for (const line_item& item : items) next = write_item(out, next, item);
  next = out.room_at(next, 1);
  *next++ = '\n';
  out.commit(next);
}

}  // namespace orbigrid
