/*
 * Builds the texts shown to the user by joining fixed wording, nearly all Japanese, with the
 * names, reasons and codes the callers pass. Texts with a variable part come back as new strings,
 * the unchanging ones as views of literals, which stay valid for the whole run. Two private
 * helpers hold the sentences that several failure texts share, so their wording changes in one
 * place.
 */
#include "Messages.h"

#include "Text.h"

namespace Messages {

namespace {

// The opening sentence of the recognition failures. It ends with its own full stop, so callers
// append the next sentence directly: code 6 gives "... (RunOcrPipeline のコード 6)。" and then the
// advice.
std::u16string RecognitionFailedWithCode(std::int64_t code) {
  return u"文字認識に失敗しました (RunOcrPipeline のコード " + NumberText(code) + u")。";
}

// The closing advice shared by RecognitionFailed and PipelineNotCreated. The view is copied into a
// string first because operator+ does not join a string and a view before C++26.
std::u16string CheckModelAndKey(std::u16string_view modelFile) {
  return u"モデルファイル \"" + std::u16string(modelFile) +
         u"\" とモデルキー (設定ファイルの [OCR] ModelKey) を確認してください。";
}

} // namespace

// The reason follows the full stop as it stands; an empty one leaves just the first sentence.
std::u16string CannotCreateFile(std::u16string_view fullPath, std::u16string_view reason) {
  return u"ファイル \"" + std::u16string(fullPath) + u"\" を作成できません。" +
         std::u16string(reason);
}

std::u16string CannotReadFile(std::u16string_view fullPath, std::u16string_view reason) {
  return u"ファイル \"" + std::u16string(fullPath) + u"\" を読み込めません。" +
         std::u16string(reason);
}

std::u16string CannotLoadPicture(std::u16string_view path, std::u16string_view reason) {
  return u"画像ファイル \"" + std::u16string(path) + u"\" を読み込めません。" +
         std::u16string(reason);
}

std::u16string NotBmpOrPng(std::u16string_view path) {
  return u"\"" + std::u16string(path) + u"\" は BMP でも PNG でもありません。";
}

std::u16string EngineNotLoaded(std::u16string_view library) {
  return u"Failed to load " + std::u16string(library) + u".";
}

std::u16string EngineEntryPointMissing(std::u16string_view library,
                                       std::u16string_view entryPoint) {
  return std::u16string(library) + u" に " + std::u16string(entryPoint) + u" がありません。";
}

std::u16string RecognitionFailed(std::int64_t code, std::u16string_view modelFile) {
  return RecognitionFailedWithCode(code) + CheckModelAndKey(modelFile);
}

std::u16string BuiltinPictureRefused(std::int64_t code) {
  return RecognitionFailedWithCode(code) + u"画像が空か、大きすぎます。";
}

// Keeps the shared opening, so the code is still shown, but names the absent file instead of
// mentioning a model key.
std::u16string BuiltinModelMissing(std::int64_t code, std::u16string_view modelFile) {
  return RecognitionFailedWithCode(code) + u"内蔵エンジンのモデルファイル \"" +
         std::u16string(modelFile) + u"\" がありません。";
}

std::u16string BuiltinModelsUnusable(std::int64_t code, std::u16string_view modelFolder) {
  return RecognitionFailedWithCode(code) + u"内蔵エンジンのモデルのフォルダ \"" +
         std::u16string(modelFolder) + u"\" を確認してください。";
}

std::u16string EngineNotLoadedBecause(std::u16string_view library, std::u16string_view reason) {
  return std::u16string(library) + u" を読み込めません。" + std::u16string(reason);
}

std::u16string PipelineNotCreated(std::int64_t code, std::u16string_view modelFile) {
  return u"OcrPipeline を作成できません (CreateOcrPipeline のコード " + NumberText(code) + u")。" +
         CheckModelAndKey(modelFile);
}

// The reason ends the text after the colon, so it should be a whole sentence, such as
// EngineNotLoadedBecause gives.
std::u16string BuiltinReadsInstead(std::u16string_view why) {
  return u"Snipping Tool のエンジンを使えないため、内蔵エンジンで読み取ります: " +
         std::u16string(why);
}

// The leading string makes each + a string join; literals alone could not be added.
std::u16string EngineInUse(bool snippingTool, std::u16string_view libraryFile) {
  return std::u16string(u"文字認識エンジン: ") +
         (snippingTool ? u"Snipping Tool" : u"Pelorix 内蔵") + u" (" + std::u16string(libraryFile) +
         u")";
}

std::u16string_view CreatingPipeline() {
  return u"OcrPipeline を作成中 ...";
}

std::u16string_view RunningPipeline() {
  return u"OcrPipeline を実行中 ...";
}

// The numbers arrive already joined. Empty text would leave the line ending in "= ";
// NoBadLinesStatus covers that case.
std::u16string BadLinesStatus(std::u16string_view numbers) {
  return u"CAD 上に表示できない文字が含まれている行= " + std::u16string(numbers);
}

std::u16string_view NoBadLinesStatus() {
  return u"CAD 上に表示できない文字が含まれている行はありません．";
}

std::u16string_view NoPictureOnClipboard() {
  return u"画像がありません。Snipping Toolで切り取ってください。";
}

std::u16string_view ClipboardUnreadable() {
  return u"クリップボードの画像を読み込めません。";
}

std::u16string_view AskRunOcr() {
  return u"OCR を実行しますか？";
}

std::u16string_view MemoNotice() {
  return u"memo";
}

std::u16string SnapshotSaved(std::u16string_view fullPath) {
  return u"保存完了: " + std::u16string(fullPath);
}

std::u16string_view UnknownFailure() {
  return u"不明なエラーが発生しました。";
}

} // namespace Messages
