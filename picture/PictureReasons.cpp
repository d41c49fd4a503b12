/*
 * Builds the Japanese sentences that tell the user why a picture was refused or could not be
 * converted. Each function returns a new string and keeps no state, so a caller can throw the
 * result inside a PictureRefusal or a Failure. The size reasons share small helpers for the
 * dimensions and the closing sentence, whose figures are computed from the constants in
 * PictureFile.h, so the text follows a changed limit.
 */
#include "PictureReasons.h"

#include "PictureFile.h"
#include "Text.h"

namespace PictureReasons {
namespace {

// A value above 2^63 - 1 would turn negative in the cast; the sides of a PNG, at most 2147483647,
// stay far below that.
std::u16string Number(std::uint64_t value) {
  return NumberText(static_cast<std::int64_t>(value));
}

std::u16string Size(std::uint64_t width, std::uint64_t height) {
  return u"(" + Number(width) + u" × " + Number(height) + u" ピクセル)";
}

// What the limit allows, as the user can picture it.
std::u16string Limit() {
  constexpr std::int64_t megabyte = 1024 * 1024;
  // 256 MB at 4 bytes a pixel is 67108864 pixels, shown as 6710 in units of 10000, rounded down.
  return u"読み込めるのは " + NumberText(PictureAllocationLimitMb) + u" MB (32 ビットで約 " +
         NumberText(PictureAllocationLimitMb * megabyte / 4 / 10000) + u" 万画素) までの画像です。";
}

} // namespace

std::u16string TooLarge(std::uint64_t width, std::uint64_t height) {
  return u"画像が大きすぎます " + Size(width, height) + u"。" + Limit();
}

// CheckSize tests the memory first, so this is for thin pictures: 20000000 × 1 takes only 80 MB
// but exceeds 16777216.
std::u16string SideTooLong(std::uint64_t width, std::uint64_t height) {
  return u"画像の幅か高さが大きすぎます " + Size(width, height) + u"。幅と高さは " +
         Number(PictureSideLimit) + u" ピクセルまでです。";
}

std::u16string FileTooLarge(std::uint64_t bytes) {
  return u"ファイルが大きすぎます (" + Number(bytes) + u" バイト)。" + Limit();
}

std::u16string OutOfMemory() {
  return u"画像を読み込むためのメモリが足りません。";
}

std::u16string DataBroken() {
  return u"画像データが壊れています。";
}

std::u16string NotBmp() {
  return u"BMP ファイルではありません (先頭が \"BM\" ではありません)。";
}

std::u16string BmpHeaderCut() {
  return u"BMP ファイルがヘッダーの途中で切れています。";
}

std::u16string BmpHeaderSize(std::uint32_t size) {
  return u"情報ヘッダーが " + Number(size) + u" バイトの BMP には対応していません。";
}

std::u16string BmpBitCount(unsigned bits) {
  return u"1 画素 " + Number(bits) + u" ビットの BMP には対応していません。";
}

// The numbers are those of the info header's compression field. A value without a case is shown as
// the number itself.
std::u16string BmpCompression(std::uint32_t compression) {
  switch (compression) {
  case 1:
    return u"RLE8 で圧縮された BMP には対応していません。";
  case 2:
    return u"RLE4 で圧縮された BMP には対応していません。";
  case 4:
    return u"JPEG を埋め込んだ BMP には対応していません。";
  case 5:
    return u"PNG を埋め込んだ BMP には対応していません。";
  case 6:
    return u"アルファのビットマスク付き (BI_ALPHABITFIELDS) の BMP には対応していません。";
  case 11:
  case 12:
  case 13:
    return u"CMYK の BMP には対応していません。";
  default:
    return u"圧縮方式 " + Number(compression) + u" の BMP には対応していません。";
  }
}

std::u16string BmpWideMasks() {
  return u"1 色 8 ビットを超えるビットマスクの BMP には対応していません。";
}

// The detail goes inside the brackets, so callers pass a clause without a closing "。".
std::u16string BmpBroken(std::u16string_view detail) {
  return u"BMP ファイルが壊れています (" + std::u16string(detail) + u")。";
}

std::u16string NotPng() {
  return u"PNG ファイルではありません (先頭に PNG の識別子がありません)。";
}

std::u16string PngCut() {
  return u"PNG ファイルが途中で切れています。";
}

std::u16string PngCgbi() {
  return u"Apple の CgBI 形式の PNG には対応していません。";
}

std::u16string PngUnknownCriticalChunk(std::u16string_view type) {
  return u"PNG ファイルに読めない必須チャンク \"" + std::u16string(type) + u"\" があります。";
}

std::u16string PngBroken(std::u16string_view detail) {
  return u"PNG ファイルが壊れています (" + std::u16string(detail) + u")。";
}

std::u16string PngDataBroken() {
  return u"PNG ファイルの画像データが壊れています。";
}

std::u16string PngDataShort() {
  return u"PNG ファイルの画像データが足りません。";
}

std::u16string PngDataTooLong() {
  return u"PNG ファイルの画像データが、ヘッダーの示す大きさに比べて多すぎます。";
}

std::u16string CannotConvertToPng() {
  return u"PNG に変換できません。";
}

} // namespace PictureReasons
