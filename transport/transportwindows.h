#pragma once

// Registers the transport windows with the main window.
void registerTransportWindows();
