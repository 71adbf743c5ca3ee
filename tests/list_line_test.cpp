/*
 * Checks list lines byte for byte, as a sink receives them. Each test renders its lines through a
 * line_buffer into a sink that gathers them in a string, then compares that string with the
 * expected text. The buffer may still hold the last bytes, so the result is read through
 * rendered(), which flushes first.
 */
#include "output/list_line.h"

#include <gtest/gtest.h>

#include <string>

namespace orbigrid {
namespace {

class string_sink final : public line_sink {
 public:
  void drain(std::string_view bytes) override { bytes_.append(bytes); }
  const std::string& bytes() const { return bytes_; }

 private:
  std::string bytes_;
};

class ListLine : public ::testing::Test {
 protected:
  std::string rendered() {
    buffer_.flush();
    return sink_.bytes();
  }

  // Declared before buffer_, which is bound to it: members are built in this order and destroyed
  // in reverse, so the sink outlives the buffer.
  string_sink sink_;
  line_buffer buffer_{sink_};
};

TEST_F(ListLine, PlainLineAddsOnlyTheLineFeed) {
  render_plain_line(buffer_, "#celmodel__ascii");
  EXPECT_EQ(rendered(), "#celmodel__ascii\n");
}

TEST_F(ListLine, TextsKeepTheirBlanksAndTabs) {
  render_list_line(buffer_, " ");
  render_list_line(buffer_, " end_mesh");
  render_list_line(buffer_, "material\t\t# 0");
  EXPECT_EQ(rendered(), "  \n  end_mesh\n material\t\t# 0\n");
}

TEST_F(ListLine, ItemsTakeTheirColumns) {
  render_list_line(buffer_, "vertices   ", 360);
  render_list_line(buffer_, "linelist 1", 2);
  render_list_line(buffer_, "# circle", 3.0f);
  render_list_line(buffer_, 0.5f, -0.25f, 0);
  // No float is exactly 25.2; the nearest one, to nine digits, is 25.2000008.
  render_list_line(buffer_, 25.2f, 0, 0);
  render_list_line(buffer_, 0, 1, 2, 3);
  render_list_line(buffer_, 0);
  EXPECT_EQ(rendered(),
            " vertices            360\n"
            " linelist 1           2\n"
            " # circle   3.00000000    \n"
            "  0.500000000     -0.250000000               0\n"
            "   25.2000008               0           0\n"
            "           0           1           2           3\n"
            "           0\n");
}

TEST_F(ListLine, LinesCrossBufferBoundariesIntact) {
  // A text longer than the whole buffer, then enough fields to wrap it several times at
  // every offset a field can start at.
  const std::string long_text(line_buffer::capacity + 123, 'a');
  render_list_line(buffer_, std::string_view(long_text));
  std::string expected = " " + long_text + "\n";
  // Each line is 1 + 16 + 1 + 11 + 1 = 30 bytes. From 1000 on, the integers are written by
  // write_long_integer_field, so both integer paths are covered.
  for (std::int32_t i = 0; i < 20'000; ++i) {
    render_list_line(buffer_, 1.0f, i);
    expected += "   1.00000000     " + std::string(11 - std::to_string(i).size(), ' ') +
                std::to_string(i) + "\n";
  }
  EXPECT_EQ(rendered(), expected);
}

}  // namespace
}  // namespace orbigrid
