// The ways of reading one detected box, and the choice among them: the box is
// cut out in each direction it may read in, each cut is read by the model that
// suits it, and the surest reading becomes the line.
#pragma once

#include "LineImage.h"
#include "LineReader.h"
#include "ModelPlace.h"
#include "TextLine.h"

#include <opencv2/core.hpp>

#include <functional>
#include <string>
#include <vector>

namespace TesseractEngine {

// One way of reading a box, and what came of it.
struct Attempt {
  LinePlace place;
  bool column = false;
  bool uprightCell = false; // a short steep box read upright
  bool laidOut = false;     // a column read as a line of its characters
  LineImage cut;
  cv::Mat grey;
  Reading reading;
};

// The direction classifier: the probability, 0 to 1, that a cut made to read
// left to right is upside down.
using UpsideDown = std::function<float(const cv::Mat &bgr)>;

// The ways of reading one detected box, cut out of the picture (8-bit, three
// channels). A box short of a line is read upright, and a tall one laid out
// as a column of two too. A level line is read along its axis; a tilted or
// steep one each way round that the classifier leaves open; a steep one also
// as a column, by the vertical model and laid out, and, hardly longer than
// thick, upright as a cell.
std::vector<Attempt> CutBox(const cv::Mat &bgr, const cv::RotatedRect &box,
                            const UpsideDown &upsideDown);

// Reads the attempt's cut with the model of its kind, on reader worker's own
// instances: a column by the vertical model, everything else by the line
// model; a mostly Latin line is read again by the Latin model.
void Read(Attempt &attempt, const ModelPlace &place, int worker);

// At least four of five characters Latin: ASCII, or a full-width form alone.
bool IsMostlyLatin(const Reading &reading);

// Whether a line's characters stand closer than a full width apart: the
// median step from one to the next within a word under kHalfWidthPitch of the
// height of the line's ink.
bool SetHalfWidth(const Reading &line, float height);

// Whether the Latin model (writes: whether it writes a character) can write
// all of a line: not ², ± or φ, which its reading would lose ("3.5m?"); in a
// line set half-width, a full-width form as its ASCII character, for the line
// model now and then reads plain Latin full-width ("Ｆ－１" for F-1).
bool LatinCanWrite(const Reading &line, const std::function<bool(const std::string &)> &writes,
                   bool halfWidth);

// Whether the Latin model's reading of a line replaces the line model's: it
// found something, all of it ASCII, at least as surely.
bool LatinWins(const Reading &latin, const Reading &line);

// The attempt with the surest reading; the end when there are none. The
// characters of a short column laid side by side outnumber the one character
// an upright reading makes of them; otherwise an upright cell wins ties.
std::vector<Attempt>::iterator Surest(std::vector<Attempt> &attempts);

// The line an attempt's reading makes: its text, and its ink's box on the
// picture.
TextLine ToLine(const Attempt &attempt);

// Readings less sure than a floor are noise; marks that rules and leaders are
// read as need more.
bool Keep(const TextLine &line);

} // namespace TesseractEngine
