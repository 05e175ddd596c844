#pragma once
// Whether the tests run under CI (CI=true, as CI services set it). A test
// that needs something the CI machine is set up to have (an X display)
// fails there when it is missing, where a developer's run skips it.

#include <cstdlib>
#include <string_view>

inline bool runningUnderCi()
{
    const char* ci = std::getenv("CI");
    return ci != nullptr && std::string_view(ci) == "true";
}
