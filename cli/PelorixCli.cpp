// pelorix-cli: the OCR run without the window, and the drawing from
// hand-corrected line records.
#include "CliRun.h"
#include "Platform.h"

#include <cstdio>

int main(int argc, char *argv[]) {
  return RunPelorixCli(Platform::CommandLineArguments(argc, argv), argc > 0 ? argv[0] : "", stdout,
                       stderr);
}
