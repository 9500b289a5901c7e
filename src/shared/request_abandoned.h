#pragma once

// The outcome of a request whose connection went away before its response came: a reboot starts
// clean. Deliberately no std::exception, so a handler that shows or logs ordinary failures stays
// out of it; a waiting caller simply ends.
struct RequestAbandoned { };
