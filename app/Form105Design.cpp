/*
 * Holds the window's design as one constant table and answers questions from it: the whole list,
 * one control's row, or the rectangle a row takes in a client area of another size. The layout is
 * worked out afresh from the design place each time, so repeated resizing adds up no error. The
 * application title and the help text are built here too, independently of the table.
 */
#include "Form105Design.h"

#include "OcrEngineFiles.h"
#include "OcrRun.h"

#include <algorithm>
#include <stdexcept>

namespace {

using enum Control;
using enum ControlKind;
using enum Anchor;

// The order of the rows is the order of creation and so decides what lies on top; tab order is a
// separate column. The table is filled during static initialisation, so no other file's static
// initialiser may rely on it.
const std::vector<ControlDesign> Controls = {
    // control, name, kind, place, anchor, text, hint, tab order, visible, centred, IME off
    {Memo1, u"Memo1", Memo, {0, 74, 400, 111}, Width, u"", u"", 0, true, false, false},
    {Image1,
     u"Image1",
     Picture,
     {3, 186, 400, 144},
     WidthAndHeight,
     u"",
     u"",
     -1,
     true,
     false,
     false},
    {Button2,
     u"Button2",
     Button,
     {3, 5, 68, 37},
     Fixed,
     u"BMP, PNG",
     u"BMP, PNG ファイルを選択",
     1,
     true,
     false,
     false},
    {Edit1,
     u"Edit1",
     Edit,
     {3, 48, 400, 22},
     Width,
     u"Edit1",
     u"画像ファイル名",
     2,
     true,
     false,
     false},
    // The OCR run's button: never shown, so never clicked; the intake calls
    // its handler.
    {Button3, u"Button3", Button, {397, 8, 38, 25}, Fixed, u"OCR", u"", -1, false, false, false},
    {Edit2, u"Edit2", Edit, {0, 332, 408, 22}, Bottom, u"Edit2", u"", 4, true, false, false},
    {Label1,
     u"Label1",
     Label,
     {77, 5, 110, 14},
     Fixed,
     u"DXF 文字高さ係数 = ",
     u"",
     -1,
     true,
     false,
     false},
    {Edit3,
     u"Edit3",
     Edit,
     {185, 2, 42, 22},
     Fixed,
     DefaultHeightFactor,
     u"OCR文字高さ x 係数 = DXF 文字高さ",
     5,
     true,
     true,
     true},
    {Button1,
     u"Button1",
     Button,
     {233, 5, 43, 37},
     Fixed,
     u"DXF",
     u"R12 形式の DXF ファイルを作成",
     6,
     true,
     false,
     false},
    {Button4,
     u"Button4",
     Button,
     {279, 5, 40, 37},
     Fixed,
     u"TXT",
     u"OCR 結果のテキストファイルを作成",
     7,
     true,
     false,
     false},
    {Button5,
     u"Button5",
     Button,
     {325, 5, 54, 37},
     Fixed,
     u"フォルダ",
     u"EXE のフォルダを表示（ファイル確認用）",
     8,
     true,
     false,
     false},
    // An ideographic space stands between 幅 and 係.
    {Label2,
     u"Label2",
     Label,
     {77, 25, 110, 14},
     Fixed,
     u"DXF 文字幅\u3000係数 = ",
     u"",
     -1,
     true,
     false,
     false},
    {Edit4,
     u"Edit4",
     Edit,
     {185, 25, 42, 22},
     Fixed,
     u"0.8",
     u"DXF 文字幅係数の固定値",
     9,
     true,
     true,
     true},
    // Created last, so that it lies over the top-left corner of the picture.
    {Button6, u"Button6", Button, {3, 186, 58, 25}, Fixed, u"PASTE", u"", 10, true, false, false},
};

} // namespace

const std::vector<ControlDesign> &Form105Controls() {
  return Controls;
}

// The reference points into the constant table and stays valid while the program runs.
const ControlDesign &DesignOf(Control control) {
  const auto found =
      std::find_if(Controls.begin(), Controls.end(),
                   [control](const ControlDesign &c) { return c.control == control; });
  // Reached when a value is added to Control without a row in the table.
  if (found == Controls.end())
    throw std::logic_error("a control without a design");
  return *found;
}

PixelRect LayOut(const ControlDesign &design, int clientWidth, int clientHeight) {
  // Both differences are negative when the client area is smaller than the design.
  const int extraWidth = clientWidth - DesignClientWidth;
  const int extraHeight = clientHeight - DesignClientHeight;
  PixelRect place = design.place;
  switch (design.anchor) {
  case Fixed:
    break;
  case Width:
    // Left stays as designed. In a client area 500 wide, Memo1 grows from 400 to 400 + 92 = 492;
    // the lower limit of 0 keeps a very narrow window from giving a negative width.
    place.width = std::max(0, place.width + extraWidth);
    break;
  case WidthAndHeight:
    place.width = std::max(0, place.width + extraWidth);
    place.height = std::max(0, place.height + extraHeight);
    break;
  case Bottom:
    // The design's left, top and width are ignored, only the height counts: Edit2, 22 high, lands
    // at top 332 in the design's 354 and at 378 in a client area 400 high.
    place = {0, clientHeight - place.height, clientWidth, place.height};
    break;
  }
  return place;
}

std::u16string ApplicationTitle(std::u16string_view executableFileName) {
  // Without a dot, find gives npos and substr keeps the whole name; a name that begins with a dot
  // gives an empty title, which the loop below leaves alone. "PELORIX.v2.exe" becomes "Pelorix",
  // while a small first letter stays small.
  std::u16string title(executableFileName.substr(0, executableFileName.find(u'.')));
  // Only ASCII letters change case, as the title is made from a file name.
  for (std::size_t i = 1; i < title.size(); ++i)
    if (title[i] >= u'A' && title[i] <= u'Z')
      title[i] = static_cast<char16_t>(title[i] - u'A' + u'a');
  return title;
}

std::vector<std::u16string> BuiltInHelpText() {
  return BuiltInHelpText(SystemHasSnippingToolEngine());
}

// The choice comes in as a parameter, so either text can be had on any system. The 19 lines both
// share come first, then the engine's lines, then the closing rule: 26 lines with the Snipping
// Tool's engine, 21 without.
std::vector<std::u16string> BuiltInHelpText(bool snippingToolEngine) {
  // A leading blank is an ideographic space; line 9 ends in two tabs.
  std::vector<std::u16string> lines = {
      u"■使い方",
      u"・「BMP, PNG」ボタンで画像ファイルを選択。",
      u"　または、BMP, PNG ファイルをドラッグ＆ドロップ。",
      u"　または、SnippingTool で画像を切り取り。このフォームをアクティブにして",
      u"　[Ctrl]+[V] キーでペースト。",
      u"　OCR が始まるので、信じて待ちます。",
      u"・「DXF」ボタンで R12 形式の DXF ファイルを作成",
      u"　文字高さ係数は、OCR の文字高さ x 0.8 = DXF ファイルの文字高さ",
      u"　文字幅係数は、DXF ファイルの文字幅係数の固定値\t\t",
      u"・「TXT」ボタンで OCR 文字と座標のファイルを作成",
      u"・「フォルダ」ボタンで EXE のフォルダを開く",
      u"　result.dxf、result.txt が出力ファイル",
      u"　[Screenshots] フォルダにクリップボードの画像が保存されます。",
      u"　適当に削除してください。",
      u"",
      u"※注意！",
      u"　result.dxf ファイルは、CAD で開きっぱなしにしないでください。",
      u"　開く場合は、名前を変えてから使用してください。",
      // Reading works with the engine the program ships; the Snipping Tool's
      // is an option where the system has one.
      u"※文字認識エンジン",
  };
  if (snippingToolEngine) {
    // Six entries: the last two literals have no comma between them and join into one line.
    lines.insert(
        lines.end(),
        {
            u"　そのまま OCR できます（同梱のエンジン：pelorix-ocr.dll と models フォルダ）。",
            u"　SnippingTool のエンジンを使う場合は、SnippingTool.exe と同じフォルダ内の",
            u"　oneocr.dll、oneocr.onemodel、onnxruntime.dll を本ツールのフォルダにコピーし、",
            u"　設定ファイル Pelorix.ini の [OCR] に ModelKey=モデルキー を書いてください。",
            u"　[OCR] の Engine= で選べます：auto（既定。コピーとキーがあれば SnippingTool）、",
            u"　oneocr（いつも SnippingTool）、builtin（いつも同梱のエンジン）。詳しくは "
            u"ENGINE.txt。",
        });
  } else {
    lines.push_back(u"　そのまま OCR できます（同梱のエンジン）。");
  }
  lines.push_back(u"------------------------------");
  return lines;
}
