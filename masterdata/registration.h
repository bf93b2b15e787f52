#pragma once

// Registers the reference list windows, the parts and employee lists with the main window.
void registerMasterdataWindows();
