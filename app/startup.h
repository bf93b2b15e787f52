#pragma once

// The whole run of the program: settings, main window, data module, message loop, and the
// settings written back however the loop ends. Returns the exit code.
int runProgram();
