// Byte streams: the same cases for both kinds, then what is particular to
// each.
#include "archive/file_stream.h"
#include "archive/memory_stream.h"
#include "archive_test_support.h"

#include <gtest/gtest.h>
#include <memory>

using namespace archive_test;

namespace {

// Each digit equals its own position, so a byte read shows where the stream stood.
const std::string TenBytes = "0123456789";

// Runs every case on a memory stream and on a file stream; the parameter picks the kind. The
// folder is shared by the whole suite, made before its first test and removed after its last.
class StreamKinds : public testing::TestWithParam<const char*> {
protected:
    static void SetUpTestSuite() { folder = makeTempFolder("lumnika-archive"); }
    static void TearDownTestSuite() { run("rm -rf '" + folder + "'"); }

    // A stream over the given bytes, standing at the start. The file kind writes the same
    // stream.bin each time, so a test should hold only one stream from here at once.
    std::unique_ptr<Stream> make(const std::string& bytes)
    {
        if (std::string(GetParam()) == "memory")
            return std::make_unique<MemoryStream>(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
        std::string path = folder + "/stream.bin";
        writeFile(path, bytes);
        auto file = std::make_unique<FileStream>();
        file->open(path);
        return file;
    }

    static std::string folder;
};

std::string StreamKinds::folder;

// Origins are 0 for the start, 1 for the current position and 2 for the end. A seek returns the
// new position, or -1 for another origin, and then the position stays as it was.
TEST_P(StreamKinds, UnknownOriginIsRefusedAndKeepsThePosition)
{
    auto stream = make(TenBytes);
    EXPECT_EQ(stream->seek(3, 0), 3);
    EXPECT_EQ(stream->seek(5, 3), -1);
    EXPECT_EQ(stream->seek(5, -1), -1);
    EXPECT_EQ(stream->tell(), 3u);
}

// From position 8 only two of the five bytes asked for are left. The read returns how many it
// gave, and the next one gives 0.
TEST_P(StreamKinds, ReadStopsAtTheEnd)
{
    auto stream = make(TenBytes);
    ASSERT_EQ(stream->size(), 10u);
    char buffer[8] = {};
    EXPECT_EQ(stream->seek(8, 0), 8);
    EXPECT_EQ(stream->read(buffer, 5), 2u);
    EXPECT_EQ(std::string(buffer, 2), "89");
    EXPECT_EQ(stream->tell(), 10u);
    EXPECT_EQ(stream->read(buffer, 5), 0u);
}

// The reads move the position too: 4 + 2 = 6, reading '6' leaves 7, and -3 from the end is 10 - 3
// = 7 again.
TEST_P(StreamKinds, SeekFromEachOrigin)
{
    auto stream = make(TenBytes);
    char c = 0;
    EXPECT_EQ(stream->seek(4, 0), 4);
    EXPECT_EQ(stream->seek(2, 1), 6);
    EXPECT_EQ(stream->read(&c, 1), 1u);
    EXPECT_EQ(c, '6');
    EXPECT_EQ(stream->seek(-3, 2), 7);
    EXPECT_EQ(stream->read(&c, 1), 1u);
    EXPECT_EQ(c, '7');
    // Past the end is accepted; reads then give nothing.
    EXPECT_EQ(stream->seek(4, 2), 14);
    EXPECT_EQ(stream->read(&c, 1), 0u);
}

// data() may be called between reads: it leaves the position at 100, and a second call returns the
// same pointer, so earlier pointers stay usable.
TEST_P(StreamKinds, DataGivesEverythingAndKeepsThePosition)
{
    std::string bytes = sampleNoise(300, 7);
    auto stream = make(bytes);
    stream->seek(100, 0);
    BYTE* all = stream->data();
    ASSERT_NE(all, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(all), stream->size()), bytes);
    EXPECT_EQ(stream->tell(), 100u);
    char c = 0;
    ASSERT_EQ(stream->read(&c, 1), 1u);
    EXPECT_EQ(c, bytes[100]);
    EXPECT_EQ(stream->data(), all);
}

TEST_P(StreamKinds, EmptyContents)
{
    auto stream = make("");
    char c = 0;
    EXPECT_EQ(stream->size(), 0u);
    EXPECT_EQ(stream->read(&c, 1), 0u);
    EXPECT_EQ(stream->seek(0, 2), 0);
}

INSTANTIATE_TEST_SUITE_P(Both, StreamKinds, testing::Values("memory", "file"));

TEST(MemoryStreamTest, KeepsItsOwnCopy)
{
    std::string bytes = TenBytes;
    MemoryStream stream(bytes.data(), 10);
    bytes[0] = 'X';
    EXPECT_EQ(stream.data()[0], '0');
    // The source lies inside the stream's own buffer, so assign has to copy it before the old
    // contents go. The position starts again at 0.
    stream.assign(stream.data() + 5, 5);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(stream.data()), stream.size()), "56789");
    EXPECT_EQ(stream.tell(), 0u);
}

TEST(MemoryStreamTest, ClosedStreamReadsNothing)
{
    MemoryStream stream(TenBytes.data(), 10);
    stream.close();
    char buffer[4];
    EXPECT_EQ(stream.read(buffer, 4), 0u);
    EXPECT_EQ(stream.data(), nullptr);
}

// A name that does not exist, a folder and an empty path all behave as an empty stream. Here a
// seek to 10 gives 0, while an open stream accepts positions past its end.
TEST(FileStreamTest, MissingFileOrFolderIsNotOpen)
{
    for (const char16_t* path : {u"/nonexistent/lumnika/missing.pak", u"/tmp", u""}) {
        FileStream stream;
        stream.open(path);
        char buffer[4];
        EXPECT_FALSE(stream.isOpen());
        EXPECT_EQ(stream.size(), 0u);
        EXPECT_EQ(stream.read(buffer, 4), 0u);
        EXPECT_EQ(stream.seek(10, 0), 0);
        EXPECT_EQ(stream.seek(0, 2), 0);
        EXPECT_EQ(stream.tell(), 0u);
    }
}

// The file is rewritten on disk between two data() calls. The second call must return the same
// pointer with the old bytes, which shows that the contents were kept and not read again.
TEST(FileStreamTest, DataReadsTheFileOnce)
{
    std::string folder = makeTempFolder("lumnika-archive");
    std::string path = folder + "/once.bin";
    writeFile(path, TenBytes);
    FileStream stream;
    stream.open(path);
    BYTE* first = stream.data();
    writeFile(path, "abcdefghij");
    EXPECT_EQ(stream.data(), first);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(first), 10), TenBytes);
    stream.close();
    EXPECT_FALSE(stream.isOpen());
    run("rm -rf '" + folder + "'");
}

// The file is created through a narrow name and opened through a UTF-16 one, so open has to turn
// the letters into the same name on disk.
TEST(FileStreamTest, OpensAWidePathWithNonAsciiLetters)
{
    std::string folder = makeTempFolder("lumnika-archive");
    writeFile(folder + "/zażółć.bin", TenBytes);
    std::u16string wide;
    // Widens byte by byte, which is right only while the folder's path is ASCII. The cast to
    // unsigned char keeps a byte above 127 from being sign-extended.
    for (char c : folder)
        wide += static_cast<char16_t>(static_cast<unsigned char>(c));
    wide += u"/zażółć.bin";
    FileStream stream;
    stream.open(wide.c_str());
    EXPECT_TRUE(stream.isOpen());
    EXPECT_EQ(stream.size(), 10u);
    run("rm -rf '" + folder + "'");
}

} // namespace
