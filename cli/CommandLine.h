// The command line as pelorix-cli has always read it: long options with "--",
// one-letter options with "-", values after a blank or "=", one-letter
// options run together ("-ho DIR"), "--" before arguments that begin with a
// dash. The errors read as they always did.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// Options that are wrong on their face end the program before any work.
class UsageError : public std::runtime_error {
public:
  explicit UsageError(std::u16string_view message);
};

struct CommandLineOption {
  std::vector<std::u16string> names; // "h" is written -h, "help" --help
  std::u16string valueName;          // empty: the option takes no value
  std::u16string defaultValue;
};

class CommandLine {
public:
  explicit CommandLine(std::vector<CommandLineOption> options);

  // Throws UsageError for an unknown option, a missing value, or a value
  // given to an option that takes none.
  void Parse(const std::vector<std::u16string> &arguments);

  // Whether the option was given, by any of its names.
  bool IsSet(std::u16string_view name) const;
  // The option's last value, or its default when it was not given.
  std::u16string Value(std::u16string_view name) const;
  const std::vector<std::u16string> &Positional() const { return positional_; }

private:
  std::size_t Find(std::u16string_view name) const;

  std::vector<CommandLineOption> options_;
  std::vector<std::vector<std::u16string>> values_; // by option
  std::vector<bool> set_;                           // by option
  std::vector<std::u16string> positional_;
};
