#pragma once
// How the program ends when it is asked to from outside or loses its
// display. The window installs both handlers when it opens; they stay for
// the rest of the process.
//
// Termination request (SIGTERM, SIGINT): the window takes it as a close
// request (kMsgClose) at its next message, so a running main loop shuts
// down as when the player closes the window. Whatever state the program is
// in (a main loop that no longer runs, a shutdown that hangs), it is ended
// as the signal would have ended it kTerminationGraceSeconds after the
// first request; a second request ends it at once.
//
// Display loss (the X server went away): the program cannot draw or read
// input again, and nothing may talk to the dead connection, so it ends at
// once with kExitDisplayLost after one line on the error stream and the
// hook's log line. No exit handlers run.

namespace plat {

// Long enough for a normal shutdown (saving the settings) on a busy machine.
constexpr unsigned kTerminationGraceSeconds = 10;
constexpr int kExitDisplayLost = 1;

// Installs the termination handlers, once per process (a signal the user
// set to be ignored stays ignored).
void InstallTerminationHandlers();
// Whether a request came that has not been taken yet, and taking it.
bool TerminationPending();
bool TakeTerminationRequest();

// Called when the display is lost, on the thread that found out, just
// before the process ends. It must not use the display or wait for other
// threads; logging a line is what it is for.
using DisplayLostHook = void (*)();
void SetDisplayLostHook(DisplayLostHook hook);
// Watches the display connection of the video driver in use (X11); does
// nothing for drivers without one.
void WatchDisplayConnection();

}  // namespace plat
