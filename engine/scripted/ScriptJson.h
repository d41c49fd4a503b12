// A small JSON reader for the scripted engine's script files, with no outside
// dependency so that the engine builds anywhere the binding does.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace ScriptJson {

struct Value {
  enum class Kind { Null, Boolean, Number, String, Array, Object };

  Kind kind = Kind::Null;
  bool boolean = false;
  double number = 0;
  std::string string; // UTF-8
  std::vector<Value> array;
  // An object's members in file order, as names and values side by side: a
  // vector of pairs would need Value complete here, which not every standard
  // library accepts.
  std::vector<std::string> names;
  std::vector<Value> members;

  // The member with this name, or null; the first one when a name repeats.
  const Value *Find(std::string_view name) const;
};

class ParseError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// The one value the text holds, with blanks around it.
Value Parse(std::string_view text);

// The text as a JSON string literal, quotes included.
std::string Quote(std::string_view text);

} // namespace ScriptJson
