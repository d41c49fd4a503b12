// Which engine reads the pictures: the Snipping Tool's, when the user has
// copied it beside the program, or ours, which the program ships. The rule
// alone, with no files: the settings and the program folder supply the facts.
#pragma once

#include <string_view>

// [OCR] Engine= of the settings file.
enum class EngineSetting { Auto, SnippingTool, Builtin };

enum class OcrEngineKind { SnippingTool, Builtin };

// "auto", "oneocr" or "builtin" in any letter case. A missing or unknown value
// is Auto: a slip of the pen must not leave the program unable to read, and
// the memo names the engine that did.
EngineSetting ParseEngineSetting(std::u16string_view value);

// Auto takes the Snipping Tool's engine when its library lies in the program
// folder and a model key is set, and ours otherwise; the other settings name
// their engine whatever the files say, so that a missing one is reported.
OcrEngineKind ChooseEngine(EngineSetting setting, bool snippingToolPresent, bool keySet);
