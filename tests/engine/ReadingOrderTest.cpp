// The order of a picture's lines: rows top to bottom, left to right within a row.
#include "ReadingOrder.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

struct Placed {
  const char *text;
  float left, top, width, height;
};

struct OrderCase {
  const char *name;
  std::vector<Placed> lines;
  std::string order; // the texts in reading order
};

void PrintTo(const OrderCase &param, std::ostream *out) {
  *out << param.name;
}

class ReadingOrderTest : public testing::TestWithParam<OrderCase> {};

TEST_P(ReadingOrderTest, RowsThenLeftToRight) {
  std::vector<TesseractEngine::TextLine> lines;
  for (const Placed &placed : GetParam().lines) {
    const float right = placed.left + placed.width;
    const float bottom = placed.top + placed.height;
    lines.push_back(
        {placed.text,
         90,
         {placed.left, placed.top, right, placed.top, right, bottom, placed.left, bottom}});
  }
  TesseractEngine::SortInReadingOrder(lines);
  std::string order;
  for (const TesseractEngine::TextLine &line : lines) {
    order += line.text;
  }
  EXPECT_EQ(order, GetParam().order);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReadingOrderTest,
    testing::Values(
        OrderCase{"Empty", {}, ""},
        OrderCase{
            "Rows", {{"A", 100, 10, 50, 10}, {"B", 10, 12, 50, 10}, {"C", 10, 40, 50, 10}}, "BAC"},
        // A line whose middle lies within the row above belongs to it; one
        // whose middle lies below starts a row.
        OrderCase{"MiddleWithinTheRow",
                  {{"A", 100, 10, 50, 20}, {"B", 10, 24, 50, 20}, {"C", 10, 15, 50, 10}},
                  "CAB"},
        // A tall column draws the lines beside it into its row.
        OrderCase{"ColumnAndLabels",
                  {{"L", 50, 30, 60, 10}, {"T", 10, 10, 20, 100}, {"M", 120, 80, 60, 10}},
                  "TLM"}));

} // namespace
