#pragma once
// Permission cases must run as a user that the kernel holds to file
// permissions; root ignores them. As root, RUN_AS_UNPRIVILEGED_USER() runs the
// current test again in a child process as "nobody" (through setpriv) and
// ends the test here with the child's result; otherwise the test goes on in
// this process.

#define RUN_AS_UNPRIVILEGED_USER()                                                                 \
    do {                                                                                           \
        if (RerunAsUnprivilegedUser())                                                             \
            return;                                                                                \
    } while (false)

// True when the test has been handled (run in a child, failed or skipped) and
// the caller must return; false when the caller runs unprivileged already.
bool RerunAsUnprivilegedUser();
