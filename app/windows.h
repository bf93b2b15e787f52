#pragma once

// Registers the login and every business window and dialog of the program with the main
// window's registry.
void registerAllWindows();
