#pragma once

// Registers the login and the operator, rights, parameter, initialisation and support windows
// with the main window.
void registerAdminWindows();
