/*
 * Settings text is parsed into a setting, which then picks the engine kind; neither step keeps
 * state.
 */
#include "OcrEngineChoice.h"

#include <string>

EngineSetting ParseEngineSetting(std::u16string_view value) {
  std::u16string lower(value);
  // Folds ASCII letters only, whatever the locale; blanks stay, so "OneOCR " matches nothing
  // below.
  for (char16_t &c : lower)
    if (c >= u'A' && c <= u'Z')
      c = static_cast<char16_t>(c - u'A' + u'a');
  if (lower == u"oneocr")
    return EngineSetting::SnippingTool;
  if (lower == u"builtin")
    return EngineSetting::Builtin;
  return EngineSetting::Auto;
}

OcrEngineKind ChooseEngine(EngineSetting setting, bool snippingToolPresent, bool keySet) {
  switch (setting) {
  case EngineSetting::SnippingTool:
    return OcrEngineKind::SnippingTool;
  case EngineSetting::Builtin:
    return OcrEngineKind::Builtin;
  // Only this case goes on to weigh the two flags.
  case EngineSetting::Auto:
    break;
  }
  return snippingToolPresent && keySet ? OcrEngineKind::SnippingTool : OcrEngineKind::Builtin;
}
