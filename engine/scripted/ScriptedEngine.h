// The scripted engine's objects, shared by its entry points and its release
// entry points (which live in a source of their own so that a variant of the
// engine without them can be built from the same objects).
#pragma once

#include "OcrEngineApi.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace ScriptedEngine {

// What the engine answers for one line, as the script gives it.
struct ScriptLine {
  bool noLine = false; // GetOcrLine answers a handle of 0
  std::int64_t contentCode = 0;
  bool nullText = false; // "text": null, a null address with code 0
  std::string text;      // UTF-8 or raw bytes
  std::int64_t boxCode = 0;
  bool hasBox = false;
  TOcrLineBox box{};
};

struct Script {
  std::int64_t runCode = 0;
  bool runThrows = false;
  bool runFaults = false; // writes through a null pointer, as a broken engine might
  std::vector<ScriptLine> lines;
  std::int64_t count = 0;
  std::string echo; // empty: no echo
  // RunOcrPipeline waits until this file exists (at most two minutes), so
  // that a test can act while a run is under way; empty: no wait.
  std::string waitUntil;
};

enum class Kind { InitOptions, Pipeline, ProcessOptions, Result };

struct Object {
  Kind kind;
  std::string model;
  std::string key;
  std::shared_ptr<const Script> script;
  std::int64_t maxLines = 0;
};

// Every object handed out and not yet released, by handle.
std::map<std::int64_t, Object> &Objects();

// Forgets the object when it exists and is of that kind.
void Release(std::int64_t handle, Kind kind);

} // namespace ScriptedEngine
