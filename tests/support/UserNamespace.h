#pragma once
// Namespaces for a test run by a user other than root. Such a user may make
// a network or mount namespace only inside a user namespace of their own,
// and may enter one only while the process has a single thread: the test is
// run again by itself, in a new process of the same executable that enters a
// user namespace before anything starts a thread, where it is root.

// True when the test is to go on in this process, which may make namespaces
// (as root, or as the process run again). False when it ran the test in the
// new process and passed its outcome on (its failures with its output, or
// its skip), or skipped the test because the system allows a user no user
// namespace; the caller then returns.
bool MayMakeNamespacesHere();

// At the start of a test that makes namespaces.
#define RUN_WHERE_NAMESPACES_CAN_BE_MADE() \
    do {                                   \
        if (!MayMakeNamespacesHere()) return; \
    } while (false)
