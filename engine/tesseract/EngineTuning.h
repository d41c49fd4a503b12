// The engine's tuned numbers, stage by stage, each with its reason and the
// benchmark figure that chose it: bench/run_bench.py's CER on the tuning half
// unless said; "larger set": the tuning half and seeds 3 to 6 (350 snips);
// "step abc1234": the tuning half before -> after the commit that brought the
// rule; "not varied": the number came with its rule and no other value was
// measured.
#pragma once

namespace TesseractEngine {

// Detection

// Screen text is small, found enlarged; 1.25: 0.217 vs 0.168, vertical_jp recall 0.76.
inline constexpr float kDetectorScale = 1.5f;
// Bounds the network's buffers, most of the memory a picture takes; not varied.
inline constexpr int kDetectorLongestSide = 1600;
// Padding to 32s, 64s, 128s, 128s with 256 at least: vertical_jp 0.429, 0.250, 0.131, 0.107.
inline constexpr int kDetectorSizeStep = 128;
inline constexpr int kDetectorSmallestSide = 256;
// A text pixel's probability, and a box's mean probability; not varied.
inline constexpr float kDetectorPixelThreshold = 0.3f;
inline constexpr float kDetectorBoxThreshold = 0.5f;
// The network marks a shrunk core of each line, grown back by this ratio; not varied.
inline constexpr float kDetectorUnclipRatio = 1.6f;
// Blobs thinner than this are specks, in the map's pixels (PaddleOCR's DB's 3); not varied.
inline constexpr float kDetectorMinSide = 3;
// A grown box is at least this much thicker than a speck (PaddleOCR's DB's 2); not varied.
inline constexpr float kDetectorGrownSide = 2;
// Pictures beyond the input are tiled at this scale, text at its own pixels (1.5: 2.25x the work).
inline constexpr float kTileScale = 1;
// Tiles overlap by this, in picture pixels: a line up to this tall lies whole in one; not varied.
inline constexpr int kTileOverlap = 128;
// Boxes of two tiles sharing this much of the smaller's area are one line seen twice; not varied.
inline constexpr float kTileSameBox = 0.5f;
// Pieces of one line across a tile's edge: axes within this many degrees; not varied.
inline constexpr float kTileAxes = 10;
// ... sharing this much of the thinner's thickness (lines one over another share less); not varied.
inline constexpr float kTileSharedThickness = 0.5f;
// A darker mean grey gets a second look at its ink; step 78d17f5: cad_dark 0.373 -> 0.337.
inline constexpr double kDarkGround = 100;
// A box less than this much longer than thick holds a character or two; not varied.
inline constexpr float kLineAspect = 1.5f;
// Two character boxes within this of upright, overlapping, are a column; with kTallCell below.
inline constexpr float kStackedUpright = 10;
// Their middles within this of their width apart (joins without overlap: tables 0.153 -> 0.358).
inline constexpr float kStackedMiddles = 0.25f;
// The narrower at least this of the wider; not varied.
inline constexpr float kStackedWidths = 0.7f;
// Words of one line: directions within this of each other (or the shorter a character).
inline constexpr float kWordAngle = 10;
// Middles within this of the longer box's thickness from its centre line.
inline constexpr float kWordOffset = 0.35f;
// Boxes further apart than this, in the longer's thickness, are not looked at.
inline constexpr float kWordReach = 1.5f;
// Clear columns between the inks at most this many ink heights.
inline constexpr float kWordGap = 1.1f;
// The lower ink at least this of the higher (capitals beside kanji: 0.7).
inline constexpr float kWordHeights = 0.7f;
// Ink middles within this of the ink height of each other.
inline constexpr float kWordMiddles = 0.25f;
// The boxes' thicknesses alike within this (a word of one character is grown less).
inline constexpr float kWordThickness = 0.55f;
// The inks are measured in a cut of this many thicknesses.
inline constexpr float kWordCut = 2;
// A rule between the words marks this share of the rows of a column or two
// this many thicknesses high (a glyph's stroke reaches 0.9 at most).
inline constexpr float kWordRuleReach = 1.1f;
inline constexpr float kWordRuleShare = 0.9f;
// A faint rule's pixels are this dark at least, in the cut's ink on white.
inline constexpr int kFaintInk = 192;

// Reading attempts

// Steeper lines are turned lines or columns, read three ways; not varied.
inline constexpr float kSteepest = 60;
// Level lines skip the direction classifier, saving its time on most lines; not varied.
inline constexpr float kTilted = 5;
// The classifier decides alone when this sure; 0.8 or 0.95: larger set 0.067 either way.
inline constexpr float kSureDirection = 0.9f;
// A steep box less than this long to thick is read upright too; step 89773fa: 0.229 -> 0.217.
inline constexpr float kShortSteep = 2;
// Turned, a cell's one character reads as this many marks at most ("co" for 8); as above.
inline constexpr int kTurnedCharacterMarks = 2;
// The upright cell's reading wins ties by this; 0 or 10: larger set 0.067 either way.
inline constexpr float kUprightBonus = 5;
// Short, but this much taller than wide: a column of two; step 8d66f4d: vertical_jp 0.107 -> 0.000
inline constexpr float kTallCell = 1.2f;
// 4 of 5 characters Latin: read again by eng; without the re-read: larger set 0.069 vs 0.068.
inline constexpr int kLatinShare = 4;
inline constexpr int kLatinShareOf = 5;
// Characters this far apart, in ink heights, are set full-width; stroke fonts 1.0-1.16, full-width
// TrueType 1.3-1.5. 1.0 or 1.25: cad_screen 0.232 or 0.212 (0.256 without), other kinds same.
inline constexpr float kHalfWidthPitch = 1.25f;
// Readings less sure than this are noise; 20, 40 or 50: larger set 0.067 either way.
inline constexpr float kMinConfidence = 30;
// Readings of rule marks alone need this; 70 or 90: larger set 0.067 either way.
inline constexpr float kMinRuleConfidence = 80;
// Readers, one a core up to this many, ~41 MB each: 3840x2160 peaks at 675 MB with 2, ~840 with 6.
inline constexpr int kMostReaders = 6;

// The cut

// The box's thickness in the cut (text 32 to 48 high); 40 / 56 / 72: 0.233 / 0.230 / 0.235.
inline constexpr float kCutThickness = 56;
// The cut's scale stays within these, however thin or thick the box; not varied.
inline constexpr float kCutScaleMin = 0.5f;
inline constexpr float kCutScaleMax = 4;
// Ground around the box, of its size, 2 pixels at least; 0.4 more: cad_dark, tables worse.
inline constexpr float kCutMargin = 0.1f;
inline constexpr float kCutMinMargin = 2;
// This percentile of the distances from the ground is the strongest ink, black; not varied.
inline constexpr int kInkPercentile = 99;
// A strongest ink fainter than this is none: a cut of ground stays white; not varied.
inline constexpr float kLeastInk = 24;
// Cuts are about print at this resolution, which Tesseract is told, not left to guess; not varied.
inline constexpr int kCutResolution = 300;

// Ink bounds

// A pixel of a cut (dark ink on white) darker than this is ink; not varied.
inline constexpr int kInkThreshold = 128;
// A row or column with more ink than this share is a rule; step 89773fa, as above.
inline constexpr float kRuleShare = 0.8f;
// Rows count ink this far beyond the characters, in cut heights (circles); step 89773fa.
inline constexpr float kRowReach = 0.2f;
// Clear rows within a line's ink; clear columns, in ink heights; not varied.
inline constexpr int kRowGap = 2;
inline constexpr int kColumnGap = 2;
// Columns count ink this far beyond the characters, in ink heights; not varied.
inline constexpr float kColumnReach = 0.5f;
// A rule row is ink when ink lies within this many rows of it both ways; CER unchanged.
inline constexpr int kBridgeReach = 2;

// Text

// Alike kana nearer than this, in ink heights, are one read twice; without: larger set 0.069/0.067
// A letter or digit in both widths too: cad_screen 0.263 -> 0.256, rotated 0.096 -> 0.093.
inline constexpr float kEchoDistance = 0.75f;

// Columns laid out as lines (step 8d66f4d, vertical_jp 0.107 -> 0.000; not varied apart)

// How far from where the pitch puts it a parting may lie, in pitches.
inline constexpr float kPartingLeeway = 0.25f;
// Room between characters, in column widths, 2 pixels at least.
inline constexpr float kLaidOutSpacing = 0.2f;
inline constexpr int kLaidOutMinSpacing = 2;
// Room around the line, in column widths, 4 pixels at least.
inline constexpr float kLaidOutMargin = 0.3f;
inline constexpr int kLaidOutMinMargin = 4;

// Rules, erased on the picture before cutting (in each cut instead: 0.296 vs 0.230)

// A thin line differs this much (largest channel) from the ground on both sides; not varied.
inline constexpr int kLineContrast = 40;
// The ground beside a thin line is looked for this many pixels off it; not varied.
inline constexpr int kLineSideNear = 2;
inline constexpr int kLineSideFar = 3;
// The two sides match within half that; not varied.
inline constexpr int kSidesMatch = kLineContrast / 2;
// Level rules are longer, so that a row of kanji is none (took A-102's hyphen); not varied.
inline constexpr int kRuleLength = 60;
// Upright rules twice as long: a Japanese column lines up its upright strokes; not varied.
inline constexpr int kUprightRuleLength = 2 * kRuleLength;
// Rules this long are followed through the text they cross, strokes of text not; not varied.
inline constexpr int kFollowedRule = 100;
// Gaps of dash-dot lines bridged, in picture pixels; not varied.
inline constexpr int kRuleGap = 4;
// Strokes crossing a followed rule are this wide at most, in picture pixels; not varied.
inline constexpr int kCrossing = 6;

} // namespace TesseractEngine
