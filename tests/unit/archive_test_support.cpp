#include "archive_test_support.h"

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <sstream>
#include <unistd.h>

namespace archive_test {

void writeFile(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    ASSERT_TRUE(out.good()) << path;
}

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

int run(const std::string& command)
{
    int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string logText() { return readFile("coredump"); }

std::string sampleText(int lines, std::uint32_t seed)
{
    std::ostringstream text;
    for (int i = 0; i < lines; ++i) {
        seed = seed * 1103515245u + 12345u;
        text << "row " << i << " value " << (seed >> 16) % 1000 << '\n';
    }
    return text.str();
}

std::string sampleNoise(std::size_t count, std::uint32_t seed)
{
    std::string bytes(count, '\0');
    for (char& b : bytes) {
        seed = seed * 1103515245u + 12345u;
        b = static_cast<char>(seed >> 23);
    }
    return bytes;
}

namespace {

// The log is written to "coredump" in the working folder: every run of the
// tests gets its own folder, so the log can be read back and nothing is left
// in the build tree.
class LogFolder : public testing::Environment {
public:
    void SetUp() override
    {
        folder = makeTempFolder("lumnika-archive");
        ASSERT_EQ(chdir(folder.c_str()), 0);
    }
    void TearDown() override { run("rm -rf '" + folder + "'"); }

private:
    std::string folder;
};

[[maybe_unused]] testing::Environment* const logFolder = testing::AddGlobalTestEnvironment(new LogFolder);

} // namespace

} // namespace archive_test
