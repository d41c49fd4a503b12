// A column's characters laid side by side for the line model.
#include "ColumnLine.h"

#include <gtest/gtest.h>

#include <opencv2/imgproc.hpp>

#include <utility>
#include <vector>

namespace {

using TesseractEngine::ColumnAsLine;

constexpr int kSize = 14; // one character's square

// Runs of columns (or rows) holding ink, as [first, end).
std::vector<std::pair<int, int>> InkRuns(const cv::Mat &grey, bool columns) {
  cv::Mat ink;
  cv::reduce(grey < 128, ink, columns ? 0 : 1, cv::REDUCE_MAX);
  std::vector<std::pair<int, int>> runs;
  const int count = columns ? ink.cols : ink.rows;
  for (int i = 0; i < count; ++i) {
    const bool inked = (columns ? ink.at<uchar>(0, i) : ink.at<uchar>(i, 0)) != 0;
    if (inked && (runs.empty() || runs.back().second != i)) {
      runs.emplace_back(i, i + 1);
    } else if (inked) {
      runs.back().second = i + 1;
    }
  }
  return runs;
}

// A column of three characters set on one pitch with nothing between them: a
// 二 whose strokes leave clear rows inside it, a solid block touching it, and
// a T touching that.
cv::Mat TouchingColumn() {
  cv::Mat column(3 * kSize + 10, kSize + 10, CV_8U, cv::Scalar(255));
  const int left = 5;
  const int top = 5;
  const auto fill = [&](int x, int y, int width, int height) {
    column(cv::Rect(left + x, top + y, width, height)).setTo(0);
  };
  fill(2, 1, 10, 2);            // 二, upper stroke
  fill(0, 11, kSize, 3);        // 二, lower stroke, touching the block
  fill(1, kSize, 12, kSize);    // the block
  fill(0, 2 * kSize, kSize, 2); // T, its bar touching the block
  fill(6, 2 * kSize + 2, 2, kSize - 2);
  return column;
}

TEST(ColumnAsLine, SetsEachCharacterOfTheColumnBesideTheLast) {
  const cv::Mat line = ColumnAsLine(TouchingColumn());
  ASSERT_FALSE(line.empty());
  EXPECT_GT(line.cols, line.rows);
  const std::vector<std::pair<int, int>> characters = InkRuns(line, true);
  ASSERT_EQ(characters.size(), 3u);
  const auto slot = [&](std::size_t index) {
    return line(cv::Range::all(), cv::Range(characters[index].first, characters[index].second));
  };
  // 二 keeps both its strokes: the clear rows inside it parted nothing.
  EXPECT_EQ(InkRuns(slot(0), false).size(), 2u);
  // The block stands whole and alone.
  const std::vector<std::pair<int, int>> block = InkRuns(slot(1), false);
  ASSERT_EQ(block.size(), 1u);
  EXPECT_NEAR(block[0].second - block[0].first, kSize, 1);
  // The T keeps its bar, which touched the block.
  const std::vector<std::pair<int, int>> tee = InkRuns(slot(2), false);
  ASSERT_FALSE(tee.empty());
  EXPECT_EQ(cv::countNonZero(slot(2).row(tee[0].first) < 128), kSize);
  EXPECT_NEAR(tee.back().second - tee[0].first, kSize, 1);
}

TEST(ColumnAsLine, LeavesOneCharacterOrNoneToTheUprightReading) {
  cv::Mat one(kSize + 10, kSize + 10, CV_8U, cv::Scalar(255));
  one(cv::Rect(5, 5, kSize, kSize + 3)).setTo(0); // a character a little taller than wide
  EXPECT_TRUE(ColumnAsLine(one).empty());
  EXPECT_TRUE(ColumnAsLine(cv::Mat(40, 20, CV_8U, cv::Scalar(255))).empty());
}

} // namespace
