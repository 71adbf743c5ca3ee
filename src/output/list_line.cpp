/*
 * Renders texts through line_buffer::append, which splits them where the buffer fills, so their
 * length is not limited.
 */
#include "output/list_line.h"

namespace orbigrid {

void render_plain_line(line_buffer& out, std::string_view text) {
  out.append(text);
  out.append('\n');
}

void append_item(line_buffer& out, std::string_view text) {
  out.append(' ');
  out.append(text);
}

}  // namespace orbigrid
