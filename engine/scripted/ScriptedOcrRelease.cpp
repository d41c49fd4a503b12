// The optional release entry points of the scripted engine.
#include "OcrEngineApi.h"
#include "ScriptedEngine.h"

extern "C" {

// Line handles of this result stop working with it, and text and box addresses taken from them may
// no longer be used.
void ReleaseOcrResult(std::int64_t result) {
  ScriptedEngine::Release(result, ScriptedEngine::Kind::Result);
}

void ReleaseOcrProcessOptions(std::int64_t processOptions) {
  ScriptedEngine::Release(processOptions, ScriptedEngine::Kind::ProcessOptions);
}

// Results of this pipeline stay usable, since each holds the script too.
void ReleaseOcrPipeline(std::int64_t pipeline) {
  ScriptedEngine::Release(pipeline, ScriptedEngine::Kind::Pipeline);
}

void ReleaseOcrInitOptions(std::int64_t initOptions) {
  ScriptedEngine::Release(initOptions, ScriptedEngine::Kind::InitOptions);
}

} // extern "C"
