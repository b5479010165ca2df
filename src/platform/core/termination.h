#pragma once
// Termination signals (SIGTERM, SIGINT, SIGHUP) as a request to quit: the handler only raises a
// flag, and the program's loop ends through its normal shutdown, which saves and reports. A
// second signal of the same kind, while the first is still being served, ends the process at once.
namespace engine {

void installTerminationHandlers();
bool terminationRequested();
// The number of the signal that asked to quit, 0 when none did.
int terminationSignal();

}  // namespace engine
