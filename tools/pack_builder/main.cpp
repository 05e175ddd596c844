// pack_builder --password <text> --root <folder> --output <file> <path>...
// Packs the given files, named by their paths relative to the root folder,
// into one encrypted zip. The entries are sorted by name, so the order of the
// arguments does not matter.

#include "tools/pack_builder/zip_writer.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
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
    std::fprintf(stderr, "usage: pack_builder --password <text> --root <folder> --output <file> <path>...\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    std::string password, root, output;
    std::vector<std::string> names;
    for (int i = 1; i < argc; ++i) {
        bool hasValue = i + 1 < argc;
        if (std::strcmp(argv[i], "--password") == 0 && hasValue)
            password = argv[++i];
        else if (std::strcmp(argv[i], "--root") == 0 && hasValue)
            root = argv[++i];
        else if (std::strcmp(argv[i], "--output") == 0 && hasValue)
            output = argv[++i];
        else if (argv[i][0] == '-')
            return usage();
        else
            names.emplace_back(argv[i]);
    }
    if (root.empty() || output.empty())
        return usage();

    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    std::vector<PackFile> files;
    for (const std::string& name : names) {
        PackFile file{name, {}};
        if (!readFile(root + "/" + name, file.contents)) {
            std::fprintf(stderr, "pack_builder: cannot read %s/%s\n", root.c_str(), name.c_str());
            return 1;
        }
        files.push_back(std::move(file));
    }
    std::string error;
    std::vector<std::uint8_t> zip = writeEncryptedZip(files, password, error);
    if (zip.empty()) {
        std::fprintf(stderr, "pack_builder: %s\n", error.c_str());
        return 1;
    }
    if (!writeFile(output, zip)) {
        std::fprintf(stderr, "pack_builder: cannot write %s\n", output.c_str());
        return 1;
    }
    return 0;
}
