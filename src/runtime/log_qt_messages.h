#pragma once

class Logger;

// Sends Qt's own messages (a font that cannot be loaded, a widget misused) to `logger`, from any
// thread, as lines like every other: debug messages at debug level, warnings at warning, critical
// errors at error and fatal ones at fatal. Until another handler replaces it.
void logQtMessagesTo(Logger &logger);
