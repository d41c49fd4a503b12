// The window as designed: every control with its place, text, hint and tab
// order, the resizing rules, the help text and the application title. Both
// front-ends build from this table.
#include "Form105Design.h"

#include "OcrEngineFiles.h"
#include "Text.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// One expected row of the table. The strings are UTF-8 and are compared with the design's own
// after ToUtf8. The tab order has no field here, because it is checked as one sequence across all
// controls further down.
struct ControlCase {
  Control control;
  const char *name;
  ControlKind kind;
  PixelRect place;
  const char *text;
  const char *hint;
  bool visible;
};

class ControlTest : public ::testing::TestWithParam<ControlCase> {};

// Runs once for each row. The checks are EXPECT, not ASSERT, so one wrong field does not hide the
// others of the same control.
TEST_P(ControlTest, AsDesigned) {
  const ControlDesign &design = DesignOf(GetParam().control);
  EXPECT_EQ(ToUtf8(design.name), GetParam().name);
  EXPECT_EQ(design.kind, GetParam().kind);
  EXPECT_EQ(design.place, GetParam().place);
  EXPECT_EQ(ToUtf8(design.text), GetParam().text);
  EXPECT_EQ(ToUtf8(design.hint), GetParam().hint);
  EXPECT_EQ(design.visible, GetParam().visible);
  // Only the two factor edits centre their text and switch the input method off.
  const bool factor = GetParam().control == Control::Edit3 || GetParam().control == Control::Edit4;
  // For the other controls factor is false, so these two lines also demand that both flags are off
  // there. A new centred edit needs factor widened as well as its own row.
  EXPECT_EQ(design.centred, factor);
  EXPECT_EQ(design.imeOff, factor);
}

using enum Control;
using enum ControlKind;

// A place is left, top, width, height: Button2 at {3, 5, 68, 37} ends at x = 71 and y = 42. The
// rows use bare names from both enums, which compiles only while Control and ControlKind share no
// enumerator name. The function at the end names each test after its control, so those names must
// stay unique.
INSTANTIATE_TEST_SUITE_P(
    Controls, ControlTest,
    ::testing::Values(
        ControlCase{Button2,
                    "Button2",
                    Button,
                    {3, 5, 68, 37},
                    "BMP, PNG",
                    "BMP, PNG ファイルを選択",
                    true},
        ControlCase{Label1, "Label1", Label, {77, 5, 110, 14}, "DXF 文字高さ係数 = ", "", true},
        ControlCase{
            Label2, "Label2", Label, {77, 25, 110, 14}, "DXF 文字幅\u3000係数 = ", "", true},
        ControlCase{Edit3,
                    "Edit3",
                    Edit,
                    {185, 2, 42, 22},
                    "0.8",
                    "OCR文字高さ x 係数 = DXF 文字高さ",
                    true},
        ControlCase{Edit4, "Edit4", Edit, {185, 25, 42, 22}, "0.8", "DXF 文字幅係数の固定値", true},
        ControlCase{Button1,
                    "Button1",
                    Button,
                    {233, 5, 43, 37},
                    "DXF",
                    "R12 形式の DXF ファイルを作成",
                    true},
        ControlCase{Button4,
                    "Button4",
                    Button,
                    {279, 5, 40, 37},
                    "TXT",
                    "OCR 結果のテキストファイルを作成",
                    true},
        ControlCase{Button5,
                    "Button5",
                    Button,
                    {325, 5, 54, 37},
                    "フォルダ",
                    "EXE のフォルダを表示（ファイル確認用）",
                    true},
        ControlCase{Button3, "Button3", Button, {397, 8, 38, 25}, "OCR", "", false},
        ControlCase{Edit1, "Edit1", Edit, {3, 48, 400, 22}, "Edit1", "画像ファイル名", true},
        ControlCase{Memo1, "Memo1", Memo, {0, 74, 400, 111}, "", "", true},
        ControlCase{Image1, "Image1", Picture, {3, 186, 400, 144}, "", "", true},
        ControlCase{Button6, "Button6", Button, {3, 186, 58, 25}, "PASTE", "", true},
        ControlCase{Edit2, "Edit2", Edit, {0, 332, 408, 22}, "Edit2", "", true}),
    [](const auto &test) { return std::string(test.param.name); });

// A negative tabOrder means that the control is not reached by Tab. Ten of the fourteen controls
// are expected here; Label1, Label2, Image1 and the hidden Button3 are not.
TEST(Form105Design, TabOrderSkipsTheHiddenButtonAndTheLabels) {
  // The pointers are still used after the loop that collects them, so Form105Controls must hand
  // out a lasting table and not a temporary copy.
  std::vector<const ControlDesign *> reachable;
  for (const ControlDesign &design : Form105Controls())
    if (design.tabOrder >= 0)
      reachable.push_back(&design);
  // Only the sequence is compared, not the numbers, so gaps in the tab order would pass. Two
  // controls with the same number could come out in either order, as std::sort does not keep equal
  // elements in place.
  std::sort(reachable.begin(), reachable.end(),
            [](const auto *a, const auto *b) { return a->tabOrder < b->tabOrder; });
  std::vector<std::string> order;
  for (const ControlDesign *design : reachable)
    order.push_back(ToUtf8(design->name));
  EXPECT_EQ(order, (std::vector<std::string>{"Memo1", "Button2", "Edit1", "Edit2", "Edit3",
                                             "Button1", "Button4", "Button5", "Edit4", "Button6"}));
}

// Both controls start at (3, 186), and the 58 by 25 button lies wholly within the 400 by 144
// picture, so their order in the table matters.
TEST(Form105Design, ThePasteButtonIsCreatedAfterThePicture) {
  const auto &controls = Form105Controls();
  // Gives the iterator of the first entry for the control. Comparing two of them with less-than
  // compares positions in the table, which needs a container with random access.
  const auto at = [&](Control control) {
    return std::find_if(controls.begin(), controls.end(),
                        [control](const ControlDesign &c) { return c.control == control; });
  };
  EXPECT_LT(at(Control::Image1), at(Control::Button6));
  EXPECT_EQ(controls.size(), 14u);
}

// The place expected for a control once the client area has become 508 by 404.
struct ResizeCase {
  Control control;
  PixelRect place;
};

class ResizeTest : public ::testing::TestWithParam<ResizeCase> {};

// The window grows by 100 in width and 50 in height.
TEST_P(ResizeTest, ControlsFollowTheirAnchors) {
  // 508 by 404 is the designed 408 by 354 plus the 100 and 50 named above.
  EXPECT_EQ(LayOut(DesignOf(GetParam().control), 508, 404), GetParam().place);
  // At the design size every control stands where it was designed.
  EXPECT_EQ(LayOut(DesignOf(GetParam().control), DesignClientWidth, DesignClientHeight),
            DesignOf(GetParam().control).place);
}

// The rows cover four behaviours. Image1 grows both ways (400 + 100 = 500, 144 + 50 = 194). Memo1
// and Edit1 grow in width only. Edit2 grows in width and moves down with the bottom edge (332 + 50
// = 382). The buttons, Edit4 and Label2 stay where they were designed.
INSTANTIATE_TEST_SUITE_P(
    Anchors, ResizeTest,
    ::testing::Values(ResizeCase{Image1, {3, 186, 500, 194}}, ResizeCase{Memo1, {0, 74, 500, 111}},
                      ResizeCase{Edit1, {3, 48, 500, 22}}, ResizeCase{Edit2, {0, 382, 508, 22}},
                      ResizeCase{Button2, {3, 5, 68, 37}}, ResizeCase{Button5, {325, 5, 54, 37}},
                      ResizeCase{Edit4, {185, 25, 42, 22}}, ResizeCase{Label2, {77, 25, 110, 14}},
                      ResizeCase{Button6, {3, 186, 58, 25}}));

TEST(Form105Design, AWindowSmallerThanDesignedGivesNoNegativeSizes) {
  // The width shrinks with the window, 400 + (100 - 408) = 92. The height would be 144 + (100 -
  // 354) = -110 and is held at 0.
  EXPECT_EQ(LayOut(DesignOf(Control::Image1), 100, 100), (PixelRect{3, 186, 92, 0}));
  // Width 7 is the first at which the memo would turn negative: 400 + (7 - 408) = -1, held at 0.
  EXPECT_EQ(LayOut(DesignOf(Control::Memo1), 7, 100), (PixelRect{0, 74, 0, 111}));
  // Edit2 keeps its height and follows the bottom edge upwards: 332 + (100 - 354) = 78.
  EXPECT_EQ(LayOut(DesignOf(Control::Edit2), 100, 100), (PixelRect{0, 78, 100, 22}));
}

// Converts line by line, keeping order and empty lines, so that a failed comparison prints
// readable UTF-8.
std::vector<std::string> HelpLines(const std::vector<std::u16string> &help) {
  std::vector<std::string> lines;
  for (const std::u16string &line : help)
    lines.push_back(ToUtf8(line));
  return lines;
}

// The seed lines, then what reads the pictures: the engine shipped with the
// program, and on Windows how to use the Snipping Tool's engine instead.
TEST(Form105Design, HelpText) {
  const std::vector<std::string> seed{
      "■使い方",
      "・「BMP, PNG」ボタンで画像ファイルを選択。",
      "\u3000または、BMP, PNG ファイルをドラッグ＆ドロップ。",
      "\u3000または、SnippingTool で画像を切り取り。このフォームをアクティブにして",
      "\u3000[Ctrl]+[V] キーでペースト。",
      "\u3000OCR が始まるので、信じて待ちます。",
      "・「DXF」ボタンで R12 形式の DXF ファイルを作成",
      "\u3000文字高さ係数は、OCR の文字高さ x 0.8 = DXF ファイルの文字高さ",
      "\u3000文字幅係数は、DXF ファイルの文字幅係数の固定値\t\t",
      "・「TXT」ボタンで OCR 文字と座標のファイルを作成",
      "・「フォルダ」ボタンで EXE のフォルダを開く",
      "\u3000result.dxf、result.txt が出力ファイル",
      "\u3000[Screenshots] フォルダにクリップボードの画像が保存されます。",
      "\u3000適当に削除してください。",
      "",
      "※注意！",
      "\u3000result.dxf ファイルは、CAD で開きっぱなしにしないでください。",
      "\u3000開く場合は、名前を変えてから使用してください。",
      "※文字認識エンジン",
  };
  // Round brackets are needed: with braces this would be a string of two characters instead of
  // thirty dashes.
  const std::string rule(30, '-');

  std::vector<std::string> windows = seed;
  // Seven lines are added. The one that ends in ENGINE.txt is written as two adjacent literals,
  // which the compiler joins; a comma between them would make it two lines.
  windows.insert(
      windows.end(),
      {
          "\u3000そのまま OCR できます（同梱のエンジン：pelorix-ocr.dll と models フォルダ）。",
          "\u3000SnippingTool のエンジンを使う場合は、SnippingTool.exe と同じフォルダ内の",
          "\u3000oneocr.dll、oneocr.onemodel、onnxruntime.dll を本ツールのフォルダにコピーし、",
          "\u3000設定ファイル Pelorix.ini の [OCR] に ModelKey=モデルキー を書いてください。",
          "\u3000[OCR] の Engine= で選べます：auto（既定。コピーとキーがあれば SnippingTool）、",
          "\u3000oneocr（いつも SnippingTool）、builtin（いつも同梱のエンジン）。詳しくは "
          "ENGINE.txt。",
          rule,
      });
  EXPECT_EQ(HelpLines(BuiltInHelpText(true)), windows);

  std::vector<std::string> withoutSnippingTool = seed;
  withoutSnippingTool.insert(withoutSnippingTool.end(),
                             {"\u3000そのまま OCR できます（同梱のエンジン）。", rule});
  EXPECT_EQ(HelpLines(BuiltInHelpText(false)), withoutSnippingTool);

  // Without an argument the system decides the variant, so this check holds whichever answer the
  // test machine gives.
  EXPECT_EQ(BuiltInHelpText(), BuiltInHelpText(SystemHasSnippingToolEngine()));
}

struct TitleCase {
  const char *executable;
  const char *title;
};

class TitleTest : public ::testing::TestWithParam<TitleCase> {};

TEST_P(TitleTest, FromTheExecutablesName) {
  EXPECT_EQ(ToUtf8(ApplicationTitle(ToUtf16(GetParam().executable))), GetParam().title);
}

// With an extension, the title has a capital first letter and small ones after it, and everything
// from the first dot on is gone: PeloRix.v2.exe gives Pelorix. A name without an extension keeps
// its case, so pelorix stays as it is.
INSTANTIATE_TEST_SUITE_P(Names, TitleTest,
                         ::testing::Values(TitleCase{"Pelorix", "Pelorix"},
                                           TitleCase{"Pelorix.exe", "Pelorix"},
                                           TitleCase{"PELORIX.EXE", "Pelorix"},
                                           TitleCase{"PeloRix.v2.exe", "Pelorix"},
                                           TitleCase{"pelorix", "pelorix"}));

} // namespace
