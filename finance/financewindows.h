#pragma once

// Registers the finance windows with the main window.
void registerFinanceWindows();
