/*
 * Sorts arguments into option values, given-flags and positional arguments in one walk, checked
 * against a fixed option table. Find() turns a name into an index, and the values and flags sit in
 * parallel vectors under that index. Parse() refills all of them and throws only once the whole
 * list is read; queries belong after it, and before it they give just the defaults.
 */
#include "CommandLine.h"

#include "Text.h"

#include <algorithm>

namespace {

constexpr std::size_t None = static_cast<std::size_t>(-1);

} // namespace

UsageError::UsageError(std::u16string_view message) : std::runtime_error(ToUtf8(message)) {}

CommandLine::CommandLine(std::vector<CommandLineOption> options) : options_(std::move(options)) {}

std::size_t CommandLine::Find(std::u16string_view name) const {
  for (std::size_t i = 0; i < options_.size(); ++i)
    if (std::find(options_[i].names.begin(), options_[i].names.end(), name) !=
        options_[i].names.end())
      return i;
  return None;
}

void CommandLine::Parse(const std::vector<std::u16string> &arguments) {
  values_.assign(options_.size(), {});
  set_.assign(options_.size(), false);
  positional_.clear();

  // Every fault is noted and the arguments are read to their end; the last
  // fault of a value tells, else the unknown names all together.
  std::u16string error;
  std::vector<std::u16string> unknown;
  bool forcePositional = false;

  // The value of the option named in argument, from "=" on or from the next
  // argument; i moves past a value taken from there.
  const auto takeValue = [&](std::u16string_view name, const std::u16string &argument,
                             std::size_t &i) {
    const std::size_t option = Find(name);
    if (option == None)
      return;
    const std::size_t assign = argument.find(u'=');
    if (!options_[option].valueName.empty()) {
      if (assign != std::u16string::npos) {
        values_[option].push_back(argument.substr(assign + 1));
      } else if (++i < arguments.size()) {
        // The condition has already moved the caller's i, so this argument is not read again. It
        // is taken even if it begins with a dash: "-o -h" gives o the value "-h".
        values_[option].push_back(arguments[i]);
      } else {
        error = u"Missing value after '" + argument + u"'.";
      }
    } else if (assign != std::u16string::npos) {
      error = u"Unexpected value after '" + argument.substr(0, assign) + u"'.";
    }
  };
  const auto found = [&](std::u16string_view name) {
    const std::size_t option = Find(name);
    if (option == None) {
      unknown.emplace_back(name);
      return false;
    }
    set_[option] = true;
    return true;
  };

  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::u16string &argument = arguments[i];
    if (forcePositional || argument.empty() || argument[0] != u'-' || argument == u"-") {
      positional_.push_back(argument);
    } else if (argument == u"--") {
      forcePositional = true;
    } else if (argument.starts_with(u"--")) {
      // Without "=", find() gives npos, and npos - 2 still exceeds the length, so substr() takes
      // the rest.
      const std::u16string name = argument.substr(2, argument.find(u'=') - 2);
      if (found(name))
        takeValue(name, argument, i);
    } else {
      // One-letter options run together; one that takes a value takes the
      // rest of the argument, after an "=" if there is one.
      std::u16string name;
      // In "-ho DIR", h is a flag and o ends the argument, so this stays false and takeValue()
      // fetches DIR. "-oDIR" and "-o=DIR" both store DIR in the loop.
      bool valueFound = false;
      for (std::size_t at = 1; at < argument.size(); ++at) {
        name = argument.substr(at, 1);
        if (!found(name))
          continue;
        const std::size_t option = Find(name);
        if (!options_[option].valueName.empty()) {
          if (at + 1 < argument.size()) {
            if (argument[at + 1] == u'=')
              ++at;
            values_[option].push_back(argument.substr(at + 1));
            valueFound = true;
          }
          break;
        }
        // Stopping at "=" lets takeValue() report "-h=x" as an unexpected value, instead of "="
        // and "x" being noted as unknown options.
        if (at + 1 < argument.size() && argument[at + 1] == u'=')
          break;
      }
      if (!valueFound)
        takeValue(name, argument, i);
    }
  }

  if (!error.empty())
    throw UsageError(error);
  if (unknown.size() == 1)
    throw UsageError(u"Unknown option '" + unknown[0] + u"'.");
  if (!unknown.empty()) {
    std::u16string names;
    for (const std::u16string &name : unknown)
      names += (names.empty() ? u"" : u", ") + name;
    throw UsageError(u"Unknown options: " + names + u".");
  }
}

bool CommandLine::IsSet(std::u16string_view name) const {
  const std::size_t option = Find(name);
  return option != None && option < set_.size() && set_[option];
}

std::u16string CommandLine::Value(std::u16string_view name) const {
  const std::size_t option = Find(name);
  if (option == None)
    return {};
  // A repeated option keeps all its values and the last one counts: "-o a -o b" gives b. An empty
  // value, as from "-o=", still overrides the default.
  if (option < values_.size() && !values_[option].empty())
    return values_[option].back();
  return options_[option].defaultValue;
}
