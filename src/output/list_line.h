#pragma once

#include <initializer_list>
#include <string_view>

#include "output/line_buffer.h"
#include "output/line_item.h"

namespace orbigrid {

// The text as it stands, then a line feed.
void render_plain_line(line_buffer& out, std::string_view text);

// A blank before every item (the line's leading blank, then one separator between items),
// texts unchanged, integers and reals in their fixed-width fields, then a line feed.
void render_list_line(line_buffer& out, std::initializer_list<line_item> items);

}  // namespace orbigrid
