#pragma once
// A small zip writer for the pack: every entry deflated (or stored when that
// is smaller) and encrypted with the traditional PKWARE encryption. The
// output depends only on the names, the contents and the password: entries
// are written in the order given, with one fixed timestamp, and the bytes of
// each encryption header are derived from the entry instead of drawn at
// random, so every build gives the same pack.

#include <cstdint>
#include <string>
#include <vector>

struct PackFile {
    std::string name; // entry name inside the zip, "/"-separated
    std::vector<std::uint8_t> contents;
};

// The whole zip archive; empty with an explanation in error on failure.
std::vector<std::uint8_t> writeEncryptedZip(const std::vector<PackFile>& files, const std::string& password,
                                            std::string& error);
