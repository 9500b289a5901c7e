#pragma once

class Logger;

// From now on abort and the signals that end the process (faults, SIGTERM, SIGINT, SIGHUP, SIGQUIT)
// first write out the lines `logger` holds, then end the process as they would have: no line already
// logged is lost. A signal the process ignores stays ignored. One logger at a time.
void flushOnFatalSignals(Logger &logger);
// Stops that for `logger`, if it is the one; the handlers stay and only pass the signals on.
void stopFlushingOnFatalSignals(Logger &logger);
