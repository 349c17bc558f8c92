#pragma once
#include "app/Options.h"

// Runs the game as the command line asks; returns the process exit status.
int RunApp(const Options& options);
int RunApp(int argc, char** argv);
