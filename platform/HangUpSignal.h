#pragma once

// SIGHUP (the terminal the program was started from closed) ends the program as SIGTERM does: the
// same way out, settings saved once the window is up, the same exit status before it is. A hang-up
// that was ignored when the program started (nohup) stays ignored.

// Call once, first thing in main.
void TreatHangUpAsTerminate();
