#include "output/list_line.h"

#include "output/number_fields.h"

namespace orbigrid {
namespace {

template <std::size_t width, typename Value>
void render_field(line_buffer& out, Value value, char* (*write_field)(Value, char*)) {
  char* blank = out.reserve(1 + width);
  *blank = ' ';
  out.commit(write_field(value, blank + 1));
}

void render_item(line_buffer& out, const line_item& item) {
  switch (item.kind()) {
    case item_kind::text:
      out.append(' ');
      out.append(item.text());
      return;
    case item_kind::integer:
      render_field<integer_field_width>(out, item.integer(), write_integer_field);
      return;
    case item_kind::real:
      render_field<real_field_width>(out, item.real(), write_real_field);
      return;
  }
}

}  // namespace

void render_plain_line(line_buffer& out, std::string_view text) {
  out.append(text);
  out.append('\n');
}

void render_list_line(line_buffer& out, std::initializer_list<line_item> items) {
  for (const line_item& item : items) render_item(out, item);
  out.append('\n');
}

}  // namespace orbigrid
