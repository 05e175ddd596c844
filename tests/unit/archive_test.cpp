// The pack reader and resource lookup, on the pack the build makes and on
// fixtures made with Info-ZIP zip (which writes the password check from the
// DOS time) and with our pack builder (which writes it from the CRC).
#include "base/debug_console.h"
#include "archive/memory_stream.h"
#include "archive/pack_archive.h"
#include "archive/resource_manager.h"
#include "base/text_encoding.h"
#include "archive_test_support.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <sys/stat.h>

using namespace archive_test;

namespace {

using Files = std::map<std::string, std::string>;

// A pack mounted in a manager of its own, from a file as the window does it
// or from bytes in memory. The memory stream is declared first so that it
// outlives the archive, which closes it.
struct MountedPack {
    explicit MountedPack(const std::string& path)
    {
        auto* archive = new PackArchive;
        archive->mountFile(utf8ToUtf16(path).c_str());
        add(archive);
    }
    // The unnamed int only tells this constructor from the one that takes a path, as both take a
    // string; callers pass 0.
    MountedPack(const std::string& bytes, int)
        : memory(bytes.data(), static_cast<std::uint32_t>(bytes.size()))
    {
        auto* archive = new PackArchive;
        archive->mount(&memory);
        add(archive);
    }

    // Takes the entry count while the archive is still in hand, then passes the archive to the
    // manager. A pack that could not be mounted is added all the same, with a count of 0, so
    // lookups in it can be tested too.
    void add(PackArchive* archive)
    {
        entryCount = archive->entries.size();
        manager.mount(archive);
    }

    // Returns nullopt when the manager gives no stream, and an empty string for an entry of zero
    // length, so a test can tell a refused entry from an empty one such as data/empty.png.
    std::optional<std::string> open(const std::u16string& path)
    {
        std::unique_ptr<Stream> stream(manager.open(path.c_str()));
        if (!stream)
            return std::nullopt;
        std::string bytes(stream->size(), '\0');
        // One read has to deliver the whole entry. A short read fails the test but does not stop
        // it, and the rest of the buffer stays zero bytes.
        EXPECT_EQ(stream->read(bytes.data(), stream->size()), stream->size());
        return bytes;
    }
    std::optional<std::string> open(const std::string& path) { return open(utf8ToUtf16(path)); }

    // Stays empty when the pack is mounted from a file.
    MemoryStream memory{nullptr, 0};
    ResourceManager manager;
    std::size_t entryCount = 0;
};

// Quotes for the shell with single quotes, so the text itself must hold none.
std::string shellQuoted(const std::string& text) { return "'" + text + "'"; }

void writeTree(const std::string& root, const Files& files)
{
    for (const auto& [name, bytes] : files) {
        std::string path = root + "/" + name;
        // The slash added after root means rfind always finds one: for "data/panel.dds" this makes
        // root/data, and for a bare name root itself.
        run("mkdir -p " + shellQuoted(path.substr(0, path.rfind('/'))));
        writeFile(path, bytes);
    }
}

// Info-ZIP zip of the named files of root, in the order given, encrypted
// when a password is given; directory entries are listed too. Appends to the
// previous fixture when asked.
std::string infoZip(const std::string& root, const std::string& names, const std::string& password,
                    bool append = false)
{
    std::string zip = root + "/fixture.zip";
    std::string crypt = password.empty() ? "" : " -P " + shellQuoted(password);
    // zip adds to an archive that already exists, so the old fixture has to go first unless
    // appending is what the caller wants.
    std::string fresh = append ? "" : "rm -f fixture.zip && ";
    // Runs inside root because zip stores names as they are given, and the entries must be called
    // "data/panel.dds" without the temporary folder in front. The names go in unquoted so that the
    // shell splits them into separate arguments; a name with a space would not survive this.
    EXPECT_EQ(run("cd " + shellQuoted(root) + " && " + fresh + "zip -q -X" + crypt + " fixture.zip " + names),
              0);
    return readFile(zip);
}

// Compares without printing whole resources when they differ.
testing::AssertionResult hasContents(const std::optional<std::string>& got, const std::string& expected)
{
    if (!got)
        return testing::AssertionFailure() << "no stream";
    if (*got != expected)
        return testing::AssertionFailure()
               << "got " << got->size() << " bytes that differ from the " << expected.size() << " expected";
    return testing::AssertionSuccess();
}

const Files& sampleFiles()
{
    // Chosen for the edge cases: a long compressible file, an empty one, two names that differ
    // only in case, and noise that does not compress. The pair needs a file system that keeps case
    // apart, or one file would overwrite the other.
    static const Files files = {
        {"data/panel.dds", sampleText(3000, 1)},    {"data/empty.png", ""},
        {"data/Case.txt", "upper case name"},       {"data/case.txt", "lower case name"},
        {"vqrn/tolek407.wuz", sampleNoise(700, 2)},
    };
    return files;
}
// The order matters: panel.dds has to come first, because the tests that damage bytes or patch the
// first directory record expect to hit it. The bare "data" adds a directory entry, which the
// reader must leave out of its list.
const std::string SampleNames =
    "data/panel.dds data data/empty.png data/Case.txt data/case.txt vqrn/tolek407.wuz";

class PackFixtures : public testing::Test {
protected:
    // Builds the tree and the Info-ZIP pack once for all tests of the suite. Tests that damage the
    // pack must work on a copy of the string, since the others share it.
    static void SetUpTestSuite()
    {
        root = makeTempFolder("lumnika-archive");
        writeTree(root, sampleFiles());
        infoZipPack = infoZip(root, SampleNames, PackArchive::defaultPassword());
    }
    static void TearDownTestSuite() { run("rm -rf " + shellQuoted(root)); }

    // Expects null for each sample name, so it suits only packs in which none of the sample files
    // may open.
    static void expectAllNull(MountedPack& pack)
    {
        for (const auto& [name, bytes] : sampleFiles())
            EXPECT_FALSE(pack.open(name).has_value()) << name;
    }

    static std::string root;
    static std::string infoZipPack;
};

std::string PackFixtures::root;
std::string PackFixtures::infoZipPack;

TEST(PathHashTest, KnownValues)
{
    EXPECT_EQ(pathHash(u""), 0u);
    EXPECT_EQ(pathHash(u"abc"), 807794786u);
    // These two names collide, which NamesWithEqualHashesFirstMountedWins relies on. If the hash
    // changes, that test needs a new pair.
    EXPECT_EQ(pathHash(u"data/eqqrpyh"), pathHash(u"data/d5c4y0k"));
}

TEST_F(PackFixtures, EveryEntryOpensWithItsContents)
{
    MountedPack pack(infoZipPack, 0);
    EXPECT_EQ(pack.entryCount, sampleFiles().size()); // the directory entries are not listed
    for (const auto& [name, bytes] : sampleFiles()) {
        EXPECT_TRUE(hasContents(pack.open(name), bytes)) << name;
    }
}

// Lookup takes the path exactly as stored: case, slash direction, a leading "/" or "./", a missing
// folder and a trailing space each make it fail. "data/" does stand in the zip as a directory
// entry, yet gives null as well.
TEST_F(PackFixtures, PathsSpelledOtherwiseGiveNull)
{
    MountedPack pack(infoZipPack, 0);
    for (const char16_t* path :
         {u"data/PANEL.dds", u"Data/panel.dds", u"data\\panel.dds", u"/data/panel.dds", u"./data/panel.dds",
          u"panel.dds", u"data/panel.dds ", u"data/", u"data", u""})
        EXPECT_FALSE(pack.open(std::u16string(path)).has_value()) << toAnsi(path);
}

TEST_F(PackFixtures, PackBuilderOutputReadsBackAndIsReproducible)
{
    std::string names;
    for (const auto& [name, bytes] : sampleFiles())
        names += " " + name;
    // Ends in "--output " so that each run can append its own output path and then the names, each
    // of which brings its own leading space.
    std::string build = std::string(PACK_BUILDER) + " --password " +
                        shellQuoted(PackArchive::defaultPassword()) + " --root " + shellQuoted(root) +
                        " --output ";
    ASSERT_EQ(run(build + shellQuoted(root + "/one.pak") + names), 0);
    ASSERT_EQ(run(build + shellQuoted(root + "/two.pak") + names), 0);
    // Two runs over the same files must agree byte for byte, so nothing that varies from run to
    // run may get into the pack.
    EXPECT_EQ(readFile(root + "/one.pak"), readFile(root + "/two.pak"));
    EXPECT_EQ(run("unzip -qq -t -P " + shellQuoted(PackArchive::defaultPassword()) + " " +
                  shellQuoted(root + "/one.pak")),
              0);

    MountedPack pack(root + "/one.pak");
    for (const auto& [name, bytes] : sampleFiles())
        EXPECT_TRUE(hasContents(pack.open(name), bytes)) << name;
}

TEST_F(PackFixtures, NoPackGivesNullAndLogsNothing)
{
    // The log grows over the whole process, so silence is shown by comparing it before and after,
    // whereas the other tests search it for a message.
    std::string logBefore = logText();
    MountedPack pack(root + "/absent.pak");
    EXPECT_EQ(pack.entryCount, 0u);
    expectAllNull(pack);
    EXPECT_FALSE(pack.open(u"data/").has_value());
    EXPECT_EQ(logText(), logBefore);
}

TEST_F(PackFixtures, WrongPasswordGivesNull)
{
    std::string other = makeTempFolder("lumnika-archive");
    writeTree(other, sampleFiles());
    MountedPack pack(infoZip(other, SampleNames, "not the password"), 0);
    // The zip directory itself is not encrypted, so the entries are still listed; the wrong
    // password shows only when one is opened.
    EXPECT_EQ(pack.entryCount, sampleFiles().size());
    expectAllNull(pack);
    EXPECT_NE(logText().find("data/panel.dds: wrong password"), std::string::npos);
    run("rm -rf " + shellQuoted(other));
}

TEST_F(PackFixtures, EntryStoredWithoutEncryptionGivesNull)
{
    std::string mixed = makeTempFolder("lumnika-archive");
    writeTree(mixed, sampleFiles());
    infoZip(mixed, "data/panel.dds", PackArchive::defaultPassword());
    // Appends to the fixture made just above, giving one pack with an encrypted and a plain entry.
    // The encrypted one must still open beside the refused one.
    MountedPack pack(infoZip(mixed, "data/case.txt", "", true), 0);
    EXPECT_TRUE(hasContents(pack.open("data/panel.dds"), sampleFiles().at("data/panel.dds")));
    EXPECT_FALSE(pack.open("data/case.txt").has_value());
    EXPECT_NE(logText().find("data/case.txt: entry is not encrypted"), std::string::npos);
    run("rm -rf " + shellQuoted(mixed));
}

TEST_F(PackFixtures, TruncatedPackGivesNull)
{
    // Cuts at 0, 97, 194 and so on, always short of the full size. A zip ends with the record that
    // locates its directory, so each cut loses at least part of it, and even entries whose data is
    // complete must not open.
    for (std::size_t cut = 0; cut < infoZipPack.size(); cut += 97) {
        MountedPack pack(infoZipPack.substr(0, cut), 0);
        expectAllNull(pack);
    }
    EXPECT_NE(logText().find("is not a readable zip archive"), std::string::npos);
}

TEST_F(PackFixtures, FlippedByteInsideAnEntryGivesNull)
{
    // The pack starts with panel.dds, whose deflated data fills most of it.
    for (std::size_t at : {std::size_t{200}, infoZipPack.size() / 3}) {
        std::string damaged = infoZipPack;
        // Flips a single bit. Offset 200 is past the local header, the 14-character name and the
        // 12-byte encryption header, so it lands in the entry's data and not in its description.
        damaged[at] = static_cast<char>(damaged[at] ^ 0x10);
        MountedPack pack(damaged, 0);
        EXPECT_FALSE(pack.open("data/panel.dds").has_value()) << at;
        // Damage to one entry must not keep the others from opening.
        EXPECT_TRUE(hasContents(pack.open("data/case.txt"), sampleFiles().at("data/case.txt")));
    }
    EXPECT_NE(logText().find("data/panel.dds: data is damaged"), std::string::npos);
}

TEST_F(PackFixtures, AnyFlippedByteGivesNullOrTheRightBytes)
{
    // A pack of two tiny files keeps it affordable to mount a damaged copy twice for each byte,
    // once with the lowest and once with the highest bit flipped.
    std::string small = makeTempFolder("lumnika-archive");
    writeTree(small, {{"data/a.txt", sampleText(20, 3)}, {"data/b.bin", sampleNoise(40, 4)}});
    std::string zip = infoZip(small, "data/a.txt data/b.bin", PackArchive::defaultPassword());
    const Files expected = {{"data/a.txt", sampleText(20, 3)}, {"data/b.bin", sampleNoise(40, 4)}};
    for (std::size_t at = 0; at < zip.size(); ++at) {
        for (unsigned char mask : {0x01, 0x80}) {
            std::string damaged = zip;
            damaged[at] = static_cast<char>(damaged[at] ^ mask);
            MountedPack pack(damaged, 0);
            for (const auto& [name, bytes] : expected) {
                std::optional<std::string> got = pack.open(name);
                // Null is accepted here because a flip may hit a name, an offset or the data, and
                // some flips may do no harm. Only contents that differ from the original count as
                // a failure.
                if (got) {
                    EXPECT_TRUE(hasContents(got, bytes)) << name << " with byte " << at << " flipped";
                }
            }
        }
    }
    run("rm -rf " + shellQuoted(small));
}

// The sizes of the first entry in the zip's directory, patched.
std::string withDeclaredSize(std::string zip, std::size_t field, std::uint32_t value)
{
    std::size_t central = zip.find(std::string("PK\x01\x02", 4));
    EXPECT_NE(central, std::string::npos);
    // Zip fields are little-endian, lowest byte first: 0x10000000 is written as 00 00 00 10. The
    // field offset counts from the record's signature.
    for (int i = 0; i < 4; ++i)
        zip[central + field + i] = static_cast<char>(value >> (8 * i));
    return zip;
}

TEST_F(PackFixtures, AbsurdDeclaredSizesGiveNull)
{
    constexpr std::size_t CompressedSizeField = 20, SizeField = 24;
    // Just under 4 GiB, the largest signed 32-bit number, and 256 MiB: each far larger than the
    // pack. One field is patched at a time while the other keeps its true value, so each has to be
    // checked by itself.
    for (std::uint32_t size : {0xFFFFFFF0u, 0x7FFFFFFFu, 0x10000000u}) {
        for (std::size_t field : {CompressedSizeField, SizeField}) {
            MountedPack pack(withDeclaredSize(infoZipPack, field, size), 0);
            EXPECT_FALSE(pack.open("data/panel.dds").has_value()) << field << " " << size;
        }
    }
}

TEST_F(PackFixtures, NamesWithEqualHashesFirstMountedWins)
{
    std::string folder = makeTempFolder("lumnika-archive");
    writeTree(folder, {{"data/eqqrpyh", "first"}, {"data/d5c4y0k", "second"}});
    // The order of the names decides the order of the entries, and so which of the two colliding
    // names is indexed.
    MountedPack pack(infoZip(folder, "data/eqqrpyh data/d5c4y0k", PackArchive::defaultPassword()), 0);
    EXPECT_TRUE(hasContents(pack.open("data/eqqrpyh"), "first"));
    // The second name must give null and not the contents of the first, although their hashes
    // agree.
    EXPECT_FALSE(pack.open("data/d5c4y0k").has_value());
    EXPECT_NE(logText().find("data/d5c4y0k is not indexed"), std::string::npos);
    run("rm -rf " + shellQuoted(folder));
}

// The reference points into the archive, which must outlive it. A missing name is reported as a
// failure and the first entry is returned in its place, so the archive must not be empty.
const ArchiveEntry& entryNamed(const PackArchive& archive, const std::string& name)
{
    for (const ArchiveEntry* entry : archive.entries)
        if (entry->name == name)
            return *entry;
    ADD_FAILURE() << name << " is not in the pack";
    return *archive.entries.front();
}

MemoryStream* streamOf(const std::string& bytes)
{
    return new MemoryStream(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
}

// Contents another reader read ahead are given out once, in place of reading
// the entry, and only for an entry of the same directory record.
TEST_F(PackFixtures, ContentsReadAheadAreGivenOnceForTheSameRecordOnly)
{
    MountedPack pack(infoZipPack, 0);
    // A second reader over the same bytes yields an entry object of its own that describes the
    // same directory record.
    MemoryStream sameBytes(infoZipPack.data(), static_cast<std::uint32_t>(infoZipPack.size()));
    PackArchive sameReader;
    sameReader.mount(&sameBytes);
    // The text differs from the real contents on purpose, so that the next two opens show which
    // source served them: first the kept stream, then the entry itself.
    pack.manager.keepReadAhead(entryNamed(sameReader, "data/Case.txt"), streamOf("read ahead"));
    EXPECT_TRUE(hasContents(pack.open("data/Case.txt"), "read ahead"));
    EXPECT_TRUE(hasContents(pack.open("data/Case.txt"), "upper case name"));

    std::string folder = makeTempFolder("lumnika-archive");
    writeTree(folder, {{"data/Case.txt", "other contents"}});
    const std::string otherPack = infoZip(folder, "data/Case.txt", PackArchive::defaultPassword());
    MemoryStream otherBytes(otherPack.data(), static_cast<std::uint32_t>(otherPack.size()));
    PackArchive otherReader;
    otherReader.mount(&otherBytes);
    // Same name but a record from another pack, so these contents must not be served.
    pack.manager.keepReadAhead(entryNamed(otherReader, "data/Case.txt"), streamOf("other contents"));
    EXPECT_TRUE(hasContents(pack.open("data/Case.txt"), "upper case name"));
    run("rm -rf " + shellQuoted(folder));
}

// Every file under pack/ that goes into the pack, as entry names.
std::vector<std::string> packSources(const std::string& root, const std::string& folder = "")
{
    std::vector<std::string> names;
    DIR* dir = opendir((root + "/" + folder).c_str());
    // A folder that cannot be opened counts as empty, which lets BuiltPackTest skip when there is
    // no pack/ folder.
    if (dir == nullptr)
        return names;
    while (dirent* item = readdir(dir)) {
        std::string name = item->d_name;
        if (name == "." || name == "..")
            continue;
        std::string relative = folder.empty() ? name : folder + "/" + name;
        struct stat info {};
        stat((root + "/" + relative).c_str(), &info);
        if (S_ISDIR(info.st_mode)) {
            // The root is passed on unchanged and only the folder grows, so names from any depth
            // stay relative to the root, as the pack stores them.
            for (std::string& inner : packSources(root, relative))
                names.push_back(inner);
        } else if (relative.rfind("data/", 0) == 0 || relative.rfind("fx/", 0) == 0 ||
                   relative == "vqrn/tolek407.wuz") {
            // Only files below data/ and fx/ and the one named file count; others under the root
            // are ignored. This choice must match what the build packs, or the entry count in
            // BuiltPackTest differs. The names come in no fixed order.
            names.push_back(relative);
        }
    }
    closedir(dir);
    return names;
}

TEST(BuiltPackTest, EveryResourceEqualsItsSource)
{
    const std::string sources = LUMNIKA_SOURCE_DIR "/pack";
    std::vector<std::string> names = packSources(sources);
    if (names.empty())
        GTEST_SKIP() << "pack/ holds no resources yet";
    MountedPack pack(LUMNIKA_PLAYER_DIR "/lumnika.pak");
    // The equal count catches entries in the pack that have no source file, which the loop over
    // the source names would not notice.
    ASSERT_EQ(pack.entryCount, names.size()) << "the build makes " LUMNIKA_PLAYER_DIR "/lumnika.pak";
    for (const std::string& name : names)
        EXPECT_TRUE(hasContents(pack.open(name), readFile(sources + "/" + name))) << name;
    // Info-ZIP's unzip reads it too: the pack is an ordinary encrypted zip.
    EXPECT_EQ(run("unzip -qq -t -P " + shellQuoted(PackArchive::defaultPassword()) +
                  " " LUMNIKA_PLAYER_DIR "/lumnika.pak"),
              0);
}

} // namespace
