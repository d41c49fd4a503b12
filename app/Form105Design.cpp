// The help text the memo shows until ReadMe.txt replaces it, one entry a line.
// A leading blank is an ideographic space; line 9 ends in two tabs.
#include "HelpText.h"

QStringList BuiltInHelpText() {
  return {
      QStringLiteral("■使い方"),
      QStringLiteral("・「BMP, PNG」ボタンで画像ファイルを選択。"),
      QStringLiteral("　または、BMP, PNG ファイルをドラッグ＆ドロップ。"),
      QStringLiteral("　または、SnippingTool で画像を切り取り。このフォームをアクティブにして"),
      QStringLiteral("　[Ctrl]+[V] キーでペースト。"),
      QStringLiteral("　OCR が始まるので、信じて待ちます。"),
      QStringLiteral("・「DXF」ボタンで R12 形式の DXF ファイルを作成"),
      QStringLiteral("　文字高さ係数は、OCR の文字高さ x 0.8 = DXF ファイルの文字高さ"),
      QStringLiteral("　文字幅係数は、DXF ファイルの文字幅係数の固定値\t\t"),
      QStringLiteral("・「TXT」ボタンで OCR 文字と座標のファイルを作成"),
      QStringLiteral("・「フォルダ」ボタンで EXE のフォルダを開く"),
      QStringLiteral("　result.dxf、result.txt が出力ファイル"),
      QStringLiteral("　[Screenshots] フォルダにクリップボードの画像が保存されます。"),
      QStringLiteral("　適当に削除してください。"),
      QStringLiteral(""),
      QStringLiteral("※注意！"),
      QStringLiteral("　result.dxf ファイルは、CAD で開きっぱなしにしないでください。"),
      QStringLiteral("　開く場合は、名前を変えてから使用してください。"),
      QStringLiteral("※必要ライブラリ"),
      QStringLiteral("　OCR には、SnippingTool のライブラリが必要です。"),
      QStringLiteral("　SnippingTool.exe と同じフォルダ内の 3 つのファイル"),
      QStringLiteral("　・oneocr.dll"),
      QStringLiteral("　・oneocr.onemodel"),
      QStringLiteral("　・onnxruntime.dll"),
      QStringLiteral("　を 本ツールのフォルダにコピーしてください。"),
      QStringLiteral("------------------------------"),
  };
}
