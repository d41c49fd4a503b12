// Every message the user reads, each built in one place. Failures carry them
// as their what() text; the window shows them in its boxes, pelorix-cli on
// standard error.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace Messages {

// ファイル "<full path>" を作成できません。<system's reason>
std::u16string CannotCreateFile(std::u16string_view fullPath, std::u16string_view reason);

// ファイル "<full path>" を読み込めません。<system's reason>
std::u16string CannotReadFile(std::u16string_view fullPath, std::u16string_view reason);

// 画像ファイル "<path>" を読み込めません。<reason>
std::u16string CannotLoadPicture(std::u16string_view path, std::u16string_view reason);

// "<path>" は BMP でも PNG でもありません。 (pelorix-cli refuses such a file)
std::u16string NotBmpOrPng(std::u16string_view path);

// Failed to load <library>.
std::u16string EngineNotLoaded(std::u16string_view library);

// <library> に <entry point> がありません。
std::u16string EngineEntryPointMissing(std::u16string_view library, std::u16string_view entryPoint);

// The recognition failed with the code RunOcrPipeline returned; the user is
// pointed at the model file and the model key.
std::u16string RecognitionFailed(std::int64_t code, std::u16string_view modelFile);

// Our engine's failed recognition. A picture it cannot take (code 1: none, or
// too large); a model file of its own that is missing, named; or else its
// models folder to check.
std::u16string BuiltinPictureRefused(std::int64_t code);
std::u16string BuiltinModelMissing(std::int64_t code, std::u16string_view modelFile);
std::u16string BuiltinModelsUnusable(std::int64_t code, std::u16string_view modelFolder);

// Why the Snipping Tool's engine cannot read, as the notice below gives it:
// <library> を読み込めません。<system's reason>
std::u16string EngineNotLoadedBecause(std::u16string_view library, std::u16string_view reason);
// CreateOcrPipeline failed; the user is pointed at the model file and the key.
std::u16string PipelineNotCreated(std::int64_t code, std::u16string_view modelFile);
// The memo's first line when ours reads because the Snipping Tool's cannot.
std::u16string BuiltinReadsInstead(std::u16string_view why);

// The memo's line before a recognition that names the engine that reads:
// 文字認識エンジン: Snipping Tool (oneocr.dll), or
// 文字認識エンジン: Pelorix 内蔵 (pelorix-ocr.dll).
std::u16string EngineInUse(bool snippingTool, std::u16string_view libraryFile);

// The two progress lines of a recognition.
std::u16string_view CreatingPipeline();
std::u16string_view RunningPipeline();

// The status line after a run with lines: the numbers of the lines CAD cannot
// show, separated by ", ", or that there are none.
std::u16string BadLinesStatus(std::u16string_view numbers);
std::u16string_view NoBadLinesStatus();

// Clipboard capture.
std::u16string_view NoPictureOnClipboard();
std::u16string_view ClipboardUnreadable();
std::u16string_view AskRunOcr();
std::u16string_view MemoNotice();
std::u16string SnapshotSaved(std::u16string_view fullPath);

// A failure that carries no text of its own.
std::u16string_view UnknownFailure();

} // namespace Messages
