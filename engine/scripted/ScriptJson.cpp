/*
 * Turns JSON text into a tree of values by recursive descent, and writes text back as JSON string
 * literals. Parse sets up a parser over the text and asks it for one document; ParseValue picks
 * the kind from the next character and calls itself for what arrays and objects hold. The steps
 * share one read position, which moves forward except where a supposed surrogate pair turns out
 * not to be one. The first error throws ParseError with the byte offset reached, so a caller never
 * gets a partial tree.
 */
#include "ScriptJson.h"

#include <cstdint>
#include <cstdlib>

namespace ScriptJson {
namespace {

// Holds only a view, so the text must outlive the parser.
class Parser {
public:
  explicit Parser(std::string_view text) : text_(text) {}

  // Blanks may follow the value, anything else may not: "1 2" fails at offset 2.
  Value Document() {
    Value value = ParseValue(0);
    SkipBlanks();
    if (position_ != text_.size())
      Fail("text after the value");
    return value;
  }

private:
  // Bounds the recursion, and with it the stack used. The outermost value has depth 0, so a value
  // inside 64 arrays still parses and one inside 65 fails.
  static constexpr int maxDepth = 64;

  [[noreturn]] void Fail(const char *what) const {
    throw ParseError(std::string(what) + " at offset " + std::to_string(position_));
  }

  void SkipBlanks() {
    while (position_ < text_.size() && (text_[position_] == ' ' || text_[position_] == '\t' ||
                                        text_[position_] == '\n' || text_[position_] == '\r'))
      ++position_;
  }

  // Blanks are skipped even when the character does not match, so an error raised next reports the
  // offset of the offending character.
  bool Take(char c) {
    SkipBlanks();
    if (position_ < text_.size() && text_[position_] == c) {
      ++position_;
      return true;
    }
    return false;
  }

  void Expect(char c) {
    if (!Take(c))
      Fail(c == ':' ? "':' expected" : c == ',' ? "',' expected" : "unexpected character");
  }

  // A remainder shorter than the word compares unequal, so the end of the text needs no check.
  // What follows the word is left to the caller: "truex" yields true, then fails at the x.
  bool TakeWord(std::string_view word) {
    if (text_.substr(position_, word.size()) != word)
      return false;
    position_ += word.size();
    return true;
  }

  Value ParseValue(int depth) {
    if (depth > maxDepth)
      Fail("nesting too deep");
    SkipBlanks();
    if (position_ >= text_.size())
      Fail("value expected");
    Value value;
    const char c = text_[position_];
    if (c == '{') {
      ++position_;
      value.kind = Value::Kind::Object;
      // The empty object is settled before the loop, which demands a name after every comma and so
      // refuses a trailing one.
      if (Take('}'))
        return value;
      do {
        SkipBlanks();
        if (position_ >= text_.size() || text_[position_] != '"')
          Fail("member name expected");
        std::string name = ParseString();
        Expect(':');
        // Name and value are pushed as a pair so that both vectors keep the same index for a
        // member; Find relies on it.
        value.names.push_back(std::move(name));
        value.members.push_back(ParseValue(depth + 1));
      } while (Take(','));
      Expect('}');
    } else if (c == '[') {
      ++position_;
      value.kind = Value::Kind::Array;
      if (Take(']'))
        return value;
      do
        value.array.push_back(ParseValue(depth + 1));
      while (Take(','));
      Expect(']');
    } else if (c == '"') {
      value.kind = Value::Kind::String;
      value.string = ParseString();
    } else if (TakeWord("true")) {
      value.kind = Value::Kind::Boolean;
      value.boolean = true;
    } else if (TakeWord("false")) {
      value.kind = Value::Kind::Boolean;
    } else if (TakeWord("null")) {
      value.kind = Value::Kind::Null;
    } else {
      // Any other character ends up here, so a stray letter is reported as "number expected".
      value.kind = Value::Kind::Number;
      value.number = ParseNumber();
    }
    return value;
  }

  // Checks the JSON form before converting, because strtod alone would also take "inf", "nan" and
  // hexadecimal. The copy supplies the terminating null that a view lacks.
  double ParseNumber() {
    const std::size_t start = position_;
    auto digits = [this] {
      const std::size_t first = position_;
      while (position_ < text_.size() && text_[position_] >= '0' && text_[position_] <= '9')
        ++position_;
      return position_ > first;
    };
    if (position_ < text_.size() && text_[position_] == '-')
      ++position_;
    if (!digits())
      Fail("number expected");
    if (position_ < text_.size() && text_[position_] == '.') {
      ++position_;
      if (!digits())
        Fail("digits expected after '.'");
    }
    if (position_ < text_.size() && (text_[position_] == 'e' || text_[position_] == 'E')) {
      ++position_;
      if (position_ < text_.size() && (text_[position_] == '+' || text_[position_] == '-'))
        ++position_;
      if (!digits())
        Fail("digits expected in exponent");
    }
    // strtod reads the C locale's full stop; the program never changes LC_NUMERIC.
    const std::string number(text_.substr(start, position_ - start));
    return std::strtod(number.c_str(), nullptr);
  }

  unsigned ParseHex4() {
    if (position_ + 4 > text_.size())
      Fail("four hex digits expected");
    unsigned value = 0;
    for (int i = 0; i < 4; ++i) {
      const char c = text_[position_++];
      value <<= 4;
      if (c >= '0' && c <= '9')
        value |= static_cast<unsigned>(c - '0');
      else if (c >= 'a' && c <= 'f')
        value |= static_cast<unsigned>(c - 'a' + 10);
      else if (c >= 'A' && c <= 'F')
        value |= static_cast<unsigned>(c - 'A' + 10);
      else
        Fail("hex digit expected");
    }
    return value;
  }

  // Writes one code point in one to four bytes: 0xE9 takes the second branch and becomes C3 A9.
  static void AppendUtf8(std::string &out, std::uint32_t code) {
    if (code < 0x80) {
      out.push_back(static_cast<char>(code));
    } else if (code < 0x800) {
      out.push_back(static_cast<char>(0xC0 | code >> 6));
      out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else if (code < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | code >> 12));
      out.push_back(static_cast<char>(0x80 | (code >> 6 & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | code >> 18));
      out.push_back(static_cast<char>(0x80 | (code >> 12 & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (code >> 6 & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
  }

  // Expects the position on the opening quote and leaves it just past the closing one.
  std::string ParseString() {
    ++position_; // the opening quote
    std::string out;
    for (;;) {
      if (position_ >= text_.size())
        Fail("unterminated string");
      const char c = text_[position_++];
      if (c == '"')
        return out;
      // Without the cast, UTF-8 bytes from 0x80 up would be negative where char is signed, and
      // would be refused as control characters.
      if (static_cast<unsigned char>(c) < 0x20)
        Fail("control character in string");
      if (c != '\\') {
        out.push_back(c);
        continue;
      }
      if (position_ >= text_.size())
        Fail("unterminated string");
      switch (const char escaped = text_[position_++]) {
      case '"':
      case '\\':
      case '/':
        out.push_back(escaped);
        break;
      case 'b':
        out.push_back('\b');
        break;
      case 'f':
        out.push_back('\f');
        break;
      case 'n':
        out.push_back('\n');
        break;
      case 'r':
        out.push_back('\r');
        break;
      case 't':
        out.push_back('\t');
        break;
      case 'u': {
        std::uint32_t code = ParseHex4();
        if (code >= 0xD800 && code <= 0xDBFF && text_.substr(position_, 2) == "\\u") {
          // If the second escape is no low surrogate, the position returns here and the loop reads
          // that escape on its own.
          const std::size_t save = position_;
          position_ += 2;
          const std::uint32_t low = ParseHex4();
          if (low >= 0xDC00 && low <= 0xDFFF)
            code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
          else
            position_ = save;
        }
        AppendUtf8(out, code);
        break;
      }
      default:
        Fail("unknown escape");
      }
    }
  }

  std::string_view text_;
  std::size_t position_ = 0;
};

} // namespace

// The pointer leads into this value's own members, so it lasts only as long as they stay in place.
// A value that is no object has no names and yields null.
const Value *Value::Find(std::string_view name) const {
  for (std::size_t i = 0; i < names.size(); ++i)
    if (names[i] == name)
      return &members[i];
  return nullptr;
}

Value Parse(std::string_view text) {
  return Parser(text).Document();
}

std::string Quote(std::string_view text) {
  static const char hex[] = "0123456789abcdef";
  std::string out = "\"";
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out.push_back('\\');
      out.push_back(c);
    } else if (byte < 0x20) {
      out += "\\u00";
      out.push_back(hex[byte >> 4]);
      out.push_back(hex[byte & 0xF]);
    } else {
      out.push_back(c);
    }
  }
  out.push_back('"');
  return out;
}

} // namespace ScriptJson
