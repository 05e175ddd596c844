// pack-builder --password <text> --root <folder> --output <file> <path>...
// (or --password-hex <hex digits> in place of --password, as the build
// passes it).
// Packs the given files, named by their paths relative to the root folder,
// into one encrypted zip. The entries are sorted by name, so the order of the
// arguments does not matter.

#include "tools/pack_builder/zip_writer.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>

namespace {

bool readFile(const std::string& path, std::vector<std::uint8_t>& contents)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    contents.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// Written beside the target and renamed over it, so a failed run never
// leaves half a pack.
bool writeFile(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    std::string partial = path + ".partial";
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out.flush())
            return false;
    }
    return std::rename(partial.c_str(), path.c_str()) == 0;
}

int usage()
{
    std::fprintf(stderr, "usage: pack-builder --password <text> | --password-hex <hex> --root <folder> "
                         "--output <file> <path>...\n");
    return 2;
}

bool fromHex(const char* hex, std::string& text)
{
    text.clear();
    for (std::size_t i = 0; hex[i] != '\0'; i += 2) {
        unsigned value = 0;
        if (hex[i + 1] == '\0' || std::sscanf(hex + i, "%2x", &value) != 1)
            return false;
        text += static_cast<char>(value);
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    std::string password, root, output;
    std::vector<std::string> names;
    for (int i = 1; i < argc; ++i) {
        std::string option = argv[i];
        bool hasValue = i + 1 < argc;
        if (option == "--password" && hasValue) {
            password = argv[++i];
        } else if (option == "--password-hex" && hasValue) {
            if (!fromHex(argv[++i], password))
                return usage();
        } else if (option == "--root" && hasValue) {
            root = argv[++i];
        } else if (option == "--output" && hasValue) {
            output = argv[++i];
        } else if (option.empty() || option[0] == '-') {
            return usage();
        } else {
            names.push_back(option);
        }
    }
    if (root.empty() || output.empty())
        return usage();

    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    std::vector<PackFile> files;
    for (const std::string& name : names) {
        PackFile file{name, {}};
        if (!readFile(root + "/" + name, file.contents)) {
            std::fprintf(stderr, "pack-builder: cannot read %s/%s\n", root.c_str(), name.c_str());
            return 1;
        }
        files.push_back(std::move(file));
    }
    std::string error;
    std::vector<std::uint8_t> zip = writeEncryptedZip(files, password, error);
    if (zip.empty()) {
        std::fprintf(stderr, "pack-builder: %s\n", error.c_str());
        return 1;
    }
    if (!writeFile(output, zip)) {
        std::fprintf(stderr, "pack-builder: cannot write %s\n", output.c_str());
        return 1;
    }
    return 0;
}
