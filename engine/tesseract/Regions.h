// Text that does not run left to right along the picture: lines turned by 90
// degrees either way (dimension texts, labels along walls), vertical Japanese
// columns, and lines at an angle along pipes and leaders. Each is found as one
// blob of ink and read on its own, turned upright.
#pragma once

#include <cstdint>
#include <vector>

namespace OneOcr {

struct Region {
  int label = 0;        // its pixels' value in RegionMap::labels
  float angle = 0;      // direction of its long axis, degrees counterclockwise, (-90, 90]
  bool upright = false; // near 90 degrees: a turned line or a vertical column
  int left = 0;         // picture pixels; right and bottom one past the last
  int top = 0;
  int right = 0;
  int bottom = 0;
};

struct RegionMap {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> ink; // non-zero where the picture has ink
  std::vector<int> labels;       // the blob each pixel belongs to, 0 for none
  std::vector<Region> regions;   // the blobs that are not horizontal lines
  // Table cells holding text: the rectangles that rules close all round.
  // A cell's label is its index plus one, in cellLabels.
  std::vector<Region> cells;
  std::vector<int> cellLabels; // per pixel, 0 outside every cell
};

// grey: the picture as dark text on a light ground, one byte a pixel; rules:
// non-zero where a rule (grid line, table rule, box edge) was.
RegionMap FindRegions(const std::vector<std::uint8_t> &grey, const std::vector<std::uint8_t> &rules,
                      int width, int height, std::uint8_t ground);

// A region cut out of the page (see PageImage), the ink of other blobs painted
// over with the ground, turned by a multiple of degrees counterclockwise and
// given a margin: a picture Tesseract reads as upright text.
struct TurnedCrop {
  std::vector<std::uint8_t> pixels;
  int width = 0;
  int height = 0;

  // Picture coordinates of a crop point.
  void ToPicture(float u, float v, float &x, float &y) const;

  // How the crop was made, for ToPicture.
  float sourceLeft = 0; // page pixels
  float sourceTop = 0;
  float sourceCentreX = 0; // relative to sourceLeft, sourceTop
  float sourceCentreY = 0;
  float turnedCentreX = 0; // relative to the margin
  float turnedCentreY = 0;
  float cosine = 1;
  float sine = 0;
  int margin = 0;
  int pageScale = 1;
  int pageMargin = 0;
};

struct PageImage;

TurnedCrop CropRegion(const PageImage &page, const RegionMap &map, const Region &region,
                      float degrees);

// A cell cut out as it stands, to its rules.
TurnedCrop CropCell(const PageImage &page, const Region &cell);

} // namespace OneOcr
