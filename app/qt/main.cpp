/*
 * Starts the program and runs its event loop. The display platform is chosen first, because Qt
 * loads its platform plugin in the application's constructor.
 */
#include "DisplayPlatform.h"
#include "FileManager.h"
#include "Form105Window.h"
#include "PelorixApplication.h"
#include "Style.h"

#include <exception>
#include <memory>

int main(int argc, char *argv[]) {
  ChooseDisplayPlatform();
  PelorixApplication application(argc, argv);
  ApplyDarkStyle(application);
  try {
    // Declared before the window, so that it is destroyed after the window whose environment was
    // built from it.
    const std::unique_ptr<FileManager> fileManager = SystemFileManager();
    Form105Window Form105(ProgramEnvironment(*fileManager));
    Form105.show();
    return application.exec();
  } catch (...) {
    ReportFailure(std::current_exception());
    return 1;
  }
}
