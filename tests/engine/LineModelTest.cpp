// Which line model reads the lines: ours where it lies, Tesseract's Japanese
// model otherwise.
#include "LineModel.h"

#include "EngineFolder.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

TEST(LineModelTest, OursWhereItLiesTesseractsOtherwise) {
  TestFolder own;
  TestFolder data;
  WriteFile(own / "pelorix_jpn.traineddata", "model");
  WriteFile(data / "Japanese.traineddata", "model");
  // A folder that bears the model's name is no model.
  TestFolder decoy;
  std::filesystem::create_directory(decoy / "pelorix_jpn.traineddata");
  const std::string o = own.Path().string();
  const std::string d = data.Path().string();
  const std::string x = decoy.Path().string();
  const struct {
    std::string ownFolder, dataFolder, folder, language;
  } cases[] = {
      {o, "", o, "pelorix_jpn"},                        // the rest from Tesseract's own folder
      {o, d, o, "pelorix_jpn"},  {d, d, d, "Japanese"}, // ours not installed
      {d, "", "", "Japanese"},   {"", d, d, "Japanese"},
      {x, d, d, "Japanese"},     {"/no/such/folder", "", "", "Japanese"},
  };
  for (const auto &c : cases) {
    const TesseractEngine::LineModel chosen =
        TesseractEngine::ChooseLineModel(c.ownFolder, c.dataFolder);
    EXPECT_EQ(chosen.folder, c.folder) << c.ownFolder << " | " << c.dataFolder;
    EXPECT_EQ(chosen.language, c.language) << c.ownFolder << " | " << c.dataFolder;
  }
}

// The program may be unzipped into a folder with a Japanese name: ours is
// still found there, by the name Tesseract is given for the folder.
TEST(LineModelTest, OursInAFolderWithAJapaneseName) {
  TestFolder base;
  const std::filesystem::path folder = base.Path() / std::filesystem::u8path("図面 作業");
  std::filesystem::create_directory(folder);
  WriteFile(folder / "pelorix_jpn.traineddata", "model");
  const std::string name = TesseractEngine::TesseractFolderName(folder);
  ASSERT_FALSE(name.empty());
  // The same folder, perhaps by its short name.
  EXPECT_TRUE(std::filesystem::equivalent(TesseractEngine::FolderOfTesseractName(name), folder))
      << name;
  const TesseractEngine::LineModel chosen = TesseractEngine::ChooseLineModel(name, "");
  EXPECT_EQ(chosen.folder, name);
  EXPECT_EQ(chosen.language, "pelorix_jpn");
}

} // namespace
