#pragma once

// Build-time configuration: fixed when the program is built, never changed at run time.
struct Config {
    // The daemon is reached through the Unix-socket transport; no other transport exists.
    static constexpr bool USE_METHOD_CHANNEL = false;
    // Screens use their desktop layout.
    static constexpr bool MOBILE_VIEW = false;
    // The Shroud Platform mode is offered.
    static constexpr bool IS_SHROUD_PLATFORM_SUPPORT = true;
    // Scheme and host of the operator's web console (VELTRANE_WEB_CONSOLE_URL when building). Fixed at
    // build time so that nothing on the machine can send the user's sign-up to another site.
    static constexpr const char *WEB_CONSOLE_URL = VELTRANE_WEB_CONSOLE_URL;
    // The support mailbox that bug reports go to (VELTRANE_SUPPORT_EMAIL when building).
    static constexpr const char *SUPPORT_EMAIL = VELTRANE_SUPPORT_EMAIL;
    // First six characters of the source commit, generated at build time; compared with the daemon's.
    static const char *const CI_COMMIT_SHA;
};
