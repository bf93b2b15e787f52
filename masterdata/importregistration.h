#pragma once

// Registers the workbook imports and the fuel-card windows with the main window.
void registerImportAndFuelWindows();
