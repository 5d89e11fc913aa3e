// vellzip.so through its exports: which entries come out of which archives,
// the zero byte after the data, writing one entry to a file, and extracting a
// whole archive without leaving the target folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "SkinFixtures.h"
#include "kernel/ProgramFolderView.h"
#include "vellzip/VellZip.h"

using ttest::W;
namespace fs = std::filesystem;

namespace {

class VellZip : public stest::LibrarySuite {
protected:
    static void SetUpTestSuite() {
        const std::string text(3000, 'x');
        Open("vellzip.so", "vellzip",
             "mkdir -p src/Dir && printf 'hello zip' > src/Dir/File.txt && printf '" + text +
                 "' > src/Dir/Long.txt && cd src && zip -q -0 ../stored.zip Dir/File.txt && "
                 "zip -q -9 ../deflated.zip Dir/Long.txt && zip -q -P secret ../encrypted.zip Dir/File.txt && "
                 "head -c 300000000 /dev/zero | zip -q -9 ../zeros.zip - && "
                 "head -c 60000000 /dev/zero | tr '\\0' ';' | zip -q -9 ../semicolons.zip -");
        // Cut short; one data byte flipped (the CRC no longer matches); the
        // sizes of a deflated entry lowered in both headers.
        std::string deflated = vtest::ReadWholeFile(Path("deflated.zip"));
        vtest::WriteWholeFile(Path("truncated.zip"), deflated.substr(0, deflated.size() / 2));
        std::string stored = vtest::ReadWholeFile(Path("stored.zip"));
        stored[stored.find("hello zip")] = 'j';
        vtest::WriteWholeFile(Path("crc.zip"), stored);
        for (const char* sig : {"PK\x03\x04", "PK\x01\x02"}) {
            const size_t at = deflated.find(sig), field = std::strcmp(sig, "PK\x03\x04") == 0 ? 22 : 24;
            ASSERT_NE(at, std::string::npos);
            std::memcpy(&deflated[at + field], "\x0A\0\0\0", 4);
        }
        vtest::WriteWholeFile(Path("liar.zip"), deflated);
    }
};

TEST(VellZipLibrary, ExportsExactlyTheThreeCallsOfItsInterface) {
    EXPECT_EQ(stest::DefinedExports("vellzip.so"),
              (std::vector<std::string>{"UnzipToFile", "UnzipToMemory", "UnzipToPath"}));
}

TEST_F(VellZip, UnzipToMemoryByArchiveAndEntry) {
    auto unzip = stest::Export<PFN_UnzipToMemory>(s_lib, "UnzipToMemory");
    ASSERT_NE(unzip, nullptr);
    struct Case {
        const char* archive;
        const char* entry;
        std::string expected;  // empty: null
    } cases[] = {
        {"stored.zip", "Dir/File.txt", "hello zip"},
        {"deflated.zip", "Dir/Long.txt", std::string(3000, 'x')},
        {"stored.zip", "dir/FILE.TXT", "hello zip"},
        {"stored.zip", "Dir\\File.txt", "hello zip"},
        {"stored.zip", "Dir/Missing.txt", ""},
        {"missing.zip", "Dir/File.txt", ""},
        {"encrypted.zip", "Dir/File.txt", ""},
        {"truncated.zip", "Dir/Long.txt", ""},
        {"crc.zip", "Dir/File.txt", ""},
        {"liar.zip", "Dir/Long.txt", ""},
        {"zeros.zip", "-", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.archive) + " " + c.entry);
        DWORD size = 0x32000;  // the most this caller takes
        char* data = static_cast<char*>(unzip(W(Path(c.archive)), W(c.entry), &size));
        if (c.expected.empty()) {
            EXPECT_EQ(data, nullptr);
        } else {
            ASSERT_NE(data, nullptr);
            EXPECT_EQ(std::string(data, size), c.expected);
            EXPECT_EQ(data[size], 0) << "the zero byte after the data";
        }
        std::free(data);
    }
    EXPECT_EQ(unzip(nullptr, W("a"), nullptr), nullptr);
}

// The size handed in is the most the caller takes: an entry that holds more
// is not unpacked (a skin description of 60 MB against its 1 MiB), and the
// size handed back says so.
TEST_F(VellZip, UnzipToMemoryUnpacksNoMoreThanTheCallerTakes) {
    auto unzip = stest::Export<PFN_UnzipToMemory>(s_lib, "UnzipToMemory");
    ASSERT_NE(unzip, nullptr);
    constexpr DWORD kMore = ~DWORD(0);  // any size above the most
    struct Case {
        const char* archive;
        const char* entry;
        DWORD most;  // 0: as much as the library hands out
        bool data;
        DWORD sizeBack;
    } cases[] = {
        {"deflated.zip", "Dir/Long.txt", 3000, true, 3000},
        {"deflated.zip", "Dir/Long.txt", 0, true, 3000},
        {"deflated.zip", "Dir/Long.txt", 2999, false, kMore},
        {"semicolons.zip", "-", 1024 * 1024, false, kMore},
        {"stored.zip", "Dir/Missing.txt", 100, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.archive) + " " + std::to_string(c.most));
        DWORD size = c.most;
        void* data = unzip(W(Path(c.archive)), W(c.entry), &size);
        EXPECT_EQ(data != nullptr, c.data);
        if (c.sizeBack == kMore) EXPECT_GT(size, c.most);
        else EXPECT_EQ(size, c.sizeBack);
        std::free(data);
    }
}

// The library keeps the archive it read last open: an archive written anew
// at that path, even of the same size and time, or one changed where it is,
// is what the next call reads.
TEST_F(VellZip, UnzipToMemoryReadsAnArchiveChangedAtItsPath) {
    auto unzip = stest::Export<PFN_UnzipToMemory>(s_lib, "UnzipToMemory");
    ASSERT_NE(unzip, nullptr);
    const std::string d = vtest::MakeTempSubdir("changed");
    ASSERT_TRUE(stest::Sh("cd '" + d + "' && for t in one two three; do printf $t > a.txt && zip -q -X $t.zip a.txt; "
                          "done && cp one.zip pkg.zip"));
    ASSERT_EQ(fs::file_size(d + "/one.zip"), fs::file_size(d + "/two.zip"));
    auto read = [&] {
        DWORD size = 0;
        void* data = unzip(W(d + "/pkg.zip"), u"A.TXT", &size);  // through the names without case too
        const std::string text = data ? std::string(static_cast<const char*>(data), size) : "";
        std::free(data);
        return text;
    };
    EXPECT_EQ(read(), "one");
    // Renamed over it, with the time of the one it replaces.
    const auto time = fs::last_write_time(d + "/pkg.zip");
    fs::copy_file(d + "/two.zip", d + "/new.zip");
    fs::last_write_time(d + "/new.zip", time);
    fs::rename(d + "/new.zip", d + "/pkg.zip");
    EXPECT_EQ(read(), "two");
    // Rewritten in place.
    vtest::WriteWholeFile(d + "/pkg.zip", vtest::ReadWholeFile(d + "/three.zip"));
    EXPECT_EQ(read(), "three");
}

TEST_F(VellZip, UnzipToFileWritesTheEntryOnly) {
    auto toFile = stest::Export<PFN_UnzipToFile>(s_lib, "UnzipToFile");
    ASSERT_NE(toFile, nullptr);
    const std::string out = vtest::MakeTempSubdir("tofile");
    EXPECT_TRUE(toFile(W(Path("deflated.zip")), W("dir/long.txt"), W(out + "/long.txt")));
    EXPECT_EQ(vtest::ReadWholeFile(out + "/long.txt"), std::string(3000, 'x'));
    EXPECT_FALSE(toFile(W(Path("encrypted.zip")), W("Dir/File.txt"), W(out + "/enc.txt")));
    EXPECT_FALSE(toFile(W(Path("stored.zip")), W("Dir/Missing.txt"), W(out + "/missing.txt")));
    EXPECT_EQ(std::distance(fs::directory_iterator(out), fs::directory_iterator()), 1)
        << "no temporary file is left";
}

TEST_F(VellZip, UnzipToPathExtractsOnlyBelowTheFolder) {
    auto toPath = stest::Export<PFN_UnzipToPath>(s_lib, "UnzipToPath");
    ASSERT_NE(toPath, nullptr);
    const std::string d = vtest::MakeTempSubdir("topath");
    ASSERT_TRUE(stest::Sh("cd '" + d + "' && mkdir -p in/sub out && cd in && printf a > sub/a.txt && "
                          "printf b > b.txt && printf evil > ../evil.txt && ln -s /etc/hostname link && "
                          "zip -q -r ../good.zip sub b.txt && zip -q ../dotdot.zip b.txt ../evil.txt && "
                          "zip -q --symlinks ../link.zip b.txt link"));
    EXPECT_TRUE(toPath(W(d + "/good.zip"), W(d + "/out/good")));
    EXPECT_EQ(vtest::ReadWholeFile(d + "/out/good/sub/a.txt"), "a");
    EXPECT_EQ(vtest::ReadWholeFile(d + "/out/good/b.txt"), "b");

    for (const char* bad : {"dotdot", "link"}) {
        SCOPED_TRACE(bad);
        const std::string target = d + "/out/" + bad;
        EXPECT_FALSE(toPath(W(d + "/" + bad + ".zip"), W(target)));
        EXPECT_FALSE(fs::exists(target + "/b.txt")) << "refused before anything is written";
        EXPECT_FALSE(fs::exists(fs::symlink_status(target + "/link")));
    }
    EXPECT_FALSE(fs::exists(d + "/out/evil.txt"));
}

// In the program folder the library reads and writes what the user's view
// holds: a skin package the user installed is read through its program-folder
// path, and a package unpacked into the program folder (the skin cache)
// lands in the user's copy of it.
TEST_F(VellZip, TheProgramFolderIsTheUsersView) {
    auto toMemory = stest::Export<PFN_UnzipToMemory>(s_lib, "UnzipToMemory");
    auto toPath = stest::Export<PFN_UnzipToPath>(s_lib, "UnzipToPath");
    ASSERT_NE(toMemory, nullptr);
    ASSERT_NE(toPath, nullptr);
    const std::string prog = vtest::MakeTempSubdir("shipped");
    fs::create_directories(prog + "/Temp");
    vtest::ScopedEnv programDir("VELL_PROGRAM_DIR", prog);
    const std::string installed = vell::UserCopyPath(prog + "/Mine.zip");
    fs::create_directories(fs::path(installed).parent_path());
    fs::copy_file(Path("stored.zip"), installed);
    DWORD size = 0;
    void* data = toMemory(W(prog + "/Mine.zip"), u"Dir/File.txt", &size);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(std::string(static_cast<const char*>(data), size), "hello zip");
    std::free(data);
    EXPECT_TRUE(toPath(W(prog + "/Mine.zip"), W(prog + "/Temp/Mine")));
    EXPECT_EQ(vtest::ReadWholeFile(vell::UserCopyPath(prog + "/Temp/Mine/Dir/File.txt")), "hello zip");
    EXPECT_FALSE(fs::exists(prog + "/Temp/Mine"));
}

}  // namespace
