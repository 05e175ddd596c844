#pragma once
// Counts what the calling thread allocates through operator new, for tests
// of code that promises to allocate nothing. Linking allocation_counter.cpp
// into a test program replaces the global operator new and delete.

namespace testsupport {

long allocationsOnThisThread();

} // namespace testsupport
