#include "Platform.h"

namespace Platform {

std::u16string ExplorerSelectParameters(std::u16string_view folder, std::u16string_view fileName) {
  // Explorer takes the rest of its command line as the path, blanks included.
  std::u16string parameters = u"/select,";
  parameters.append(folder);
  parameters.append(fileName);
  return parameters;
}

} // namespace Platform
