// A recognition engine for tests: it answers the binding's entry points from a
// JSON script whose path it receives as the model file name, and can write
// down what it received.
#include "OcrEngineApi.h"
#include "Platform.h"
#include "ScriptJson.h"
#include "ScriptedEngine.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace ScriptedEngine {

// Built on the first call, so it is ready whichever source asks first.
std::map<std::int64_t, Object> &Objects() {
  static std::map<std::int64_t, Object> objects;
  return objects;
}

// An unknown handle or one of another kind is ignored. A second release does nothing either,
// because handles are not reused.
void Release(std::int64_t handle, Kind kind) {
  auto found = Objects().find(handle);
  if (found != Objects().end() && found->second.kind == kind)
    Objects().erase(found);
}

} // namespace ScriptedEngine

namespace {

using ScriptedEngine::Kind;
using ScriptedEngine::Object;
using ScriptedEngine::Objects;
using ScriptedEngine::Script;
using ScriptedEngine::ScriptLine;
using ScriptJson::Value;

// Line handles carry their result's handle and their index, so that they need
// no object of their own.
constexpr int lineIndexBits = 20;
// Starts at 1 so that 0 never names an object, and only grows, so a released handle finds nothing
// instead of a newer object.
std::int64_t nextHandle = 1;

std::int64_t NewObject(Object object) {
  const std::int64_t handle = nextHandle++;
  Objects().emplace(handle, std::move(object));
  return handle;
}

// The address stays good while other objects come and go, since map entries do not move; it ends
// when this object is released.
const Object *Find(std::int64_t handle, Kind kind) {
  auto found = Objects().find(handle);
  return found != Objects().end() && found->second.kind == kind ? &found->second : nullptr;
}

// Undoes the packing of GetOcrLine: 5242883 is 5 << 20 | 3, so result 5 and index 3 - 1 = 2.
// Handle 0 leads to result 0, which does not exist, and the lines of a released result are no
// longer found.
const ScriptLine *FindLine(std::int64_t line) {
  const Object *result = Find(line >> lineIndexBits, Kind::Result);
  const std::int64_t index = (line & ((std::int64_t{1} << lineIndexBits) - 1)) - 1;
  if (!result || index < 0 || index >= static_cast<std::int64_t>(result->script->lines.size()))
    return nullptr;
  return &result->script->lines[static_cast<std::size_t>(index)];
}

double Number(const Value &value, const char *what) {
  if (value.kind != Value::Kind::Number)
    throw std::runtime_error(std::string(what) + " must be a number");
  return value.number;
}

// Turns digit pairs into bytes, "e38182" into E3 81 82. The even length is checked first because
// the loop reads two digits at a time.
std::string HexBytes(const std::string &hex) {
  auto digit = [](char c) -> int {
    if (c >= '0' && c <= '9')
      return c - '0';
    if (c >= 'a' && c <= 'f')
      return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
      return c - 'A' + 10;
    throw std::runtime_error("text_hex holds a character that is no hex digit");
  };
  if (hex.size() % 2 != 0)
    throw std::runtime_error("text_hex needs two digits per byte");
  std::string bytes;
  for (std::size_t i = 0; i < hex.size(); i += 2)
    bytes.push_back(static_cast<char>(digit(hex[i]) << 4 | digit(hex[i + 1])));
  return bytes;
}

// A box corner: a number, or "nan", "inf" or "-inf" for an engine gone wrong.
float Corner(const Value &value) {
  // JSON has no number form for these values, hence the strings. Any other string falls through to
  // Number, which throws.
  if (value.kind == Value::Kind::String) {
    if (value.string == "nan")
      return std::numeric_limits<float>::quiet_NaN();
    if (value.string == "inf")
      return std::numeric_limits<float>::infinity();
    if (value.string == "-inf")
      return -std::numeric_limits<float>::infinity();
  }
  return static_cast<float>(Number(value, "a box corner"));
}

// Each member is optional, and a missing one keeps the default from ScriptLine. Members with other
// names are ignored.
ScriptLine ReadLine(const Value &entry) {
  if (entry.kind != Value::Kind::Object)
    throw std::runtime_error("every line must be an object");
  ScriptLine line;
  // Only zero matters here; another number leaves the line with its ordinary handle.
  if (const Value *handle = entry.Find("handle"))
    line.noLine = Number(*handle, "handle") == 0;
  if (const Value *content = entry.Find("content"))
    line.contentCode = static_cast<std::int64_t>(Number(*content, "content"));
  if (const Value *text = entry.Find("text")) {
    if (text->kind == Value::Kind::Null)
      line.nullText = true;
    else if (text->kind == Value::Kind::String)
      line.text = text->string;
    else
      throw std::runtime_error("text must be a string or null");
  }
  // Read after "text" so that the bytes replace it when both are given. A null "text" still wins,
  // because GetOcrLineContent checks nullText first.
  if (const Value *hex = entry.Find("text_hex")) {
    if (hex->kind != Value::Kind::String)
      throw std::runtime_error("text_hex must be a string");
    line.text = HexBytes(hex->string);
  }
  if (const Value *code = entry.Find("box_code"))
    line.boxCode = static_cast<std::int64_t>(Number(*code, "box_code"));
  if (const Value *box = entry.Find("box")) {
    if (box->kind != Value::Kind::Array || box->array.size() != 8)
      throw std::runtime_error("box must hold eight numbers");
    // The array lists x and y in turn, corner by corner, in this order.
    float *corners[] = {&line.box.x1, &line.box.y1, &line.box.x2, &line.box.y2,
                        &line.box.x3, &line.box.y3, &line.box.x4, &line.box.y4};
    for (std::size_t i = 0; i < 8; ++i)
      *corners[i] = Corner(box->array[i]);
    line.hasBox = true;
  }
  return line;
}

// Reads in binary so that offsets in parse errors match the file's bytes. Whatever is thrown here
// or in the parser ends up in CreateOcrPipeline, which returns 2.
Script ReadScript(const char *fileName) {
  std::ifstream file(fileName, std::ios::binary);
  if (!file)
    throw std::runtime_error("cannot read the script");
  std::ostringstream text;
  text << file.rdbuf();
  const Value root = ScriptJson::Parse(text.str());
  if (root.kind != Value::Kind::Object)
    throw std::runtime_error("the script must be an object");

  Script script;
  // A string other than these two reaches Number and is refused.
  if (const Value *run = root.Find("run")) {
    if (run->kind == Value::Kind::String && run->string == "throw")
      script.runThrows = true;
    else if (run->kind == Value::Kind::String && run->string == "fault")
      script.runFaults = true;
    else
      script.runCode = static_cast<std::int64_t>(Number(*run, "run"));
  }
  if (const Value *lines = root.Find("lines")) {
    if (lines->kind != Value::Kind::Array)
      throw std::runtime_error("lines must be an array");
    for (const Value &entry : lines->array)
      script.lines.push_back(ReadLine(entry));
  }
  // The script may state a count that differs from its lines. With a count of 5 and two lines,
  // GetOcrLineCount answers 5, but GetOcrLine fails from index 2 on.
  script.count = static_cast<std::int64_t>(script.lines.size());
  if (const Value *count = root.Find("count"))
    script.count = static_cast<std::int64_t>(Number(*count, "count"));
  if (const Value *echo = root.Find("echo")) {
    if (echo->kind != Value::Kind::String)
      throw std::runtime_error("echo must be a string");
    script.echo = echo->string;
  }
  if (const Value *wait = root.Find("wait_until")) {
    if (wait->kind != Value::Kind::String)
      throw std::runtime_error("wait_until must be a string");
    script.waitUntil = wait->string;
  }
  return script;
}

// The 64-bit FNV-1a hash of step times height bytes, so padding at the row ends counts too. A null
// address or a size that is not positive leaves the starting value, cbf29ce484222325.
std::string Fnv1a(const TOcrImage &image) {
  std::uint64_t hash = 0xcbf29ce484222325u;
  if (image.data && image.step > 0 && image.height > 0) {
    const std::uint64_t size =
        static_cast<std::uint64_t>(image.step) * static_cast<std::uint64_t>(image.height);
    for (std::uint64_t i = 0; i < size; ++i) {
      hash ^= image.data[i];
      hash *= 0x100000001b3u;
    }
  }
  // Sixteen digits, padded with zeros, and the terminating null.
  char digits[17];
  std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(hash));
  return digits;
}

// Looks every 20 milliseconds. Running out of time is no error: the run simply goes on. The error
// code keeps a failed look from throwing, and the steady clock keeps the limit independent of
// changes to the system time.
void WaitForFile(const std::string &file) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
  std::error_code ignored;
  while (!std::filesystem::exists(std::filesystem::u8path(file), ignored) &&
         std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
}

// Truncates the file, so it describes the latest run only. Model and key go through Quote because
// a path may hold backslashes.
void WriteEcho(const Object &pipeline, const TOcrImage *image, std::int64_t maxLines, unsigned x87,
               unsigned mxcsr) {
  std::ofstream echo(pipeline.script->echo, std::ios::binary | std::ios::trunc);
  echo << "{\"model\": " << ScriptJson::Quote(pipeline.model)
       << ", \"key\": " << ScriptJson::Quote(pipeline.key) << ", \"image\": ";
  if (image)
    echo << "{\"kind\": " << image->kind << ", \"width\": " << image->width
         << ", \"height\": " << image->height << ", \"reserved\": " << image->reserved
         << ", \"step\": " << image->step << ", \"null\": " << (image->data ? "false" : "true")
         << ", \"fnv1a\": \"" << Fnv1a(*image) << "\"}";
  else
    echo << "null";
  echo << ", \"x87\": " << x87 << ", \"mxcsr\": " << mxcsr << ", \"max_lines\": " << maxLines
       << "}\n";
}

} // namespace

extern "C" {

std::int64_t CreateOcrInitOptions(std::int64_t *initOptions) {
  *initOptions = NewObject({Kind::InitOptions, {}, {}, {}, 0});
  return 0;
}

// The setting itself is ignored; only the handle is checked.
std::int64_t OcrInitOptionsSetUseModelDelayLoad(std::int64_t initOptions, char) {
  return Find(initOptions, Kind::InitOptions) ? 0 : 1;
}

// Returns 1 for a bad argument and 2 for a script that cannot be read or understood; the pipeline
// handle is written only on success. The script is read once, here, so later changes to the file
// do not reach this pipeline.
std::int64_t CreateOcrPipeline(const char *modelFile, const char *modelKey,
                               std::int64_t initOptions, std::int64_t *pipeline) {
  if (!modelFile || !modelKey || !Find(initOptions, Kind::InitOptions))
    return 1;
  try {
    // Results share this script with the pipeline, so they can still answer after the pipeline is
    // released.
    auto script = std::make_shared<const Script>(ReadScript(modelFile));
    *pipeline = NewObject({Kind::Pipeline, modelFile, modelKey, std::move(script), 0});
    return 0;
  } catch (const std::exception &error) {
    std::fprintf(stderr, "scriptedocr: %s: %s\n", modelFile, error.what());
    return 2;
  }
}

std::int64_t CreateOcrProcessOptions(std::int64_t *processOptions) {
  *processOptions = NewObject({Kind::ProcessOptions, {}, {}, {}, 0});
  return 0;
}

// The count is only stored for the echo; it does not shorten the list of lines.
std::int64_t OcrProcessOptionsSetMaxRecognitionLineCount(std::int64_t processOptions,
                                                         std::int64_t count) {
  auto found = Objects().find(processOptions);
  if (found == Objects().end() || found->second.kind != Kind::ProcessOptions)
    return 1;
  found->second.maxLines = count;
  return 0;
}

std::int64_t RunOcrPipeline(std::int64_t pipeline, const TOcrImage *image,
                            std::int64_t processOptions, std::int64_t *result) {
  // Read first, before this function's own arithmetic can touch them.
  const unsigned x87 = Platform::X87ControlWord();
  const unsigned mxcsr = Platform::SseControlWord();
  const Object *found = Find(pipeline, Kind::Pipeline);
  if (!found)
    return 3;
  // Missing options do not stop the run; the echo then shows -1 as the line limit.
  const Object *options = Find(processOptions, Kind::ProcessOptions);
  // The echo comes before the wait and the scripted failures, so it is on disk even when the run
  // throws or faults.
  if (!found->script->echo.empty())
    WriteEcho(*found, image, options ? options->maxLines : -1, x87, mxcsr);
  if (!found->script->waitUntil.empty())
    WaitForFile(found->script->waitUntil);
  if (found->script->runThrows)
    throw std::runtime_error("scripted recognition failure");
  if (found->script->runFaults) {
    // Without volatile the compiler could drop this write, and the fault with it.
    volatile int *volatile nowhere = nullptr;
    *nowhere = 0;
  }
  // A scripted code leaves the result handle unwritten.
  if (found->script->runCode != 0)
    return found->script->runCode;
  *result = NewObject({Kind::Result, {}, {}, found->script, 0});
  return 0;
}

std::int64_t GetOcrLineCount(std::int64_t result, std::int64_t *count) {
  const Object *found = Find(result, Kind::Result);
  if (!found)
    return 1;
  *count = found->script->count;
  return 0;
}

// The line handle is the result's handle shifted left by 20 bits, plus the index plus one, which
// must fit in those bits: the last usable index is 1048574. A line scripted without a handle still
// returns 0 for success, with a line handle of 0.
std::int64_t GetOcrLine(std::int64_t result, std::int64_t index, std::int64_t *line) {
  const Object *found = Find(result, Kind::Result);
  if (!found || index < 0 || index >= static_cast<std::int64_t>(found->script->lines.size()) ||
      index + 1 >= (std::int64_t{1} << lineIndexBits)) {
    *line = 0;
    return 1;
  }
  *line = found->script->lines[static_cast<std::size_t>(index)].noLine
              ? 0
              : result << lineIndexBits | (index + 1);
  return 0;
}

// The address points into the script's own string, so the caller must not free it, and it lasts
// while the result is held. With a nonzero code it is not written.
std::int64_t GetOcrLineContent(std::int64_t line, const char **text) {
  const ScriptLine *found = FindLine(line);
  if (!found)
    return 1;
  if (found->contentCode != 0)
    return found->contentCode;
  *text = found->nullText ? nullptr : found->text.c_str();
  return 0;
}

std::int64_t GetOcrLineBoundingBox(std::int64_t line, const TOcrLineBox **box) {
  const ScriptLine *found = FindLine(line);
  if (!found)
    return 1;
  if (found->boxCode != 0)
    return found->boxCode;
  // A line scripted without a box fails by itself, with no "box_code" needed.
  if (!found->hasBox)
    return 1;
  *box = &found->box;
  return 0;
}

// For tests: how many objects are handed out and not released.
std::int64_t ScriptedOcrLiveObjects() {
  // Counts objects of all four kinds; line handles are no objects and do not show up here.
  return static_cast<std::int64_t>(Objects().size());
}

} // extern "C"
