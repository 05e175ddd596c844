#pragma once
// Helpers shared by the archive tests: files, shell
// commands and the log.

#include <cstdint>
#include <string>

#include "support/temp_folder.h"

namespace archive_test {

void writeFile(const std::string& path, const std::string& bytes);
std::string readFile(const std::string& path);

// Runs a shell command and returns its exit status.
int run(const std::string& command);

// Everything the program-wide log has written so far in this process.
std::string logText();

// Text that is compressible but not trivially so.
std::string sampleText(int lines, std::uint32_t seed);
// Bytes that do not compress.
std::string sampleNoise(std::size_t count, std::uint32_t seed);

} // namespace archive_test
