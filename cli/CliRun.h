// pelorix-cli without its main: the OCR run over pictures, and the drawing
// from hand-corrected line records.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

// Runs the command line (the arguments after the program's name) and returns
// the exit status: 0 done, 1 a failure, 2 a usage error. Records go to out,
// status and errors to err, in the console's encoding; programName is the
// name the program was started by, as the system gave it, for the help text.
int RunPelorixCli(const std::vector<std::u16string> &arguments, std::string_view programName,
                  std::FILE *out, std::FILE *err);
