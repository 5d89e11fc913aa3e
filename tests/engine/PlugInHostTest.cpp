// Decoder plug-in host: which libraries are accepted; the example plug-in
// plays, seeks, streams and fills tags; results of a misbehaving plug-in are
// clamped; Startup and Shutdown run once per load however hosts come and go.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "kernel/Module.h"
#include "PlugInHost.h"
#include "PlugInTestSupport.h"
#include "TestSupport.h"
#include "kernel/Utf.h"

namespace {

namespace fs = std::filesystem;

using plugintest::MakePlugInFolder;
using plugintest::Vpcm;
using plugintest::WriteTempFile;

// Loads built test plug-ins from temporary folders into CPlugInHost and checks what the host
// passes on: files and streams opened, PCM, positions, tags and equalizer settings. The tests
// write VPCM files whose PCM comes from Counting, so decoded bytes can be compared with their
// source. Its pattern shifts by one every 256 bytes (byte 0 is 0, byte 256 is 1), which makes a
// block from the wrong place show up. Counters opens the same library file as the host to read how
// often the plug-in was called.
std::vector<BYTE> Counting(size_t bytes) {
    std::vector<BYTE> v(bytes);
    for (size_t i = 0; i < bytes; ++i) v[i] = (BYTE)(i * 7 + i / 256);
    return v;
}

// Reads a plug-in's counters through a reference of our own.
struct Counters {
    // Loading a file that is already loaded gives the same module, so these are the counters the
    // host's calls changed. The path must be the host's own copy; a copy under another name counts
    // for itself.
    explicit Counters(const std::string& path) : module(LoadLibraryW(vell::FromUtf8(path).c_str())) {
        fn = reinterpret_cast<int (*)(int)>(GetProcAddress(module, "vpcmCounter"));
    }
    ~Counters() { FreeLibrary(module); }
    int Startups() const { return fn(0); }
    int Shutdowns() const { return fn(1); }
    int EqualizerCalls() const { return fn(2); }
    int LastPreamp() const { return fn(3); }
    HMODULE module;
    int (*fn)(int) = nullptr;
};

TEST(PlugInHost, OnlyCompleteTablesOfThisVersionAreLoaded) {
    struct {
        const char* plugin;
        int count;
        DWORD capabilities;
    } cases[] = {
        {"rawpcm", 1, PlugInCapFile | PlugInCapStream | PlugInCapSeek | PlugInCapTag},
        {"vpcm_version100", 0, 0},
        {"vpcm_charsize1", 0, 0},
        {"vpcm_missingslot", 0, 0},
        {"vpcm_noexport", 0, 0},
        // No capability query: loaded, but never asked anything.
        {"vpcm_nullquery", 1, 0},
    };
    std::u16string file = WriteTempFile("a.vpcm", Vpcm(1, 16, 8000, "", Counting(800)));
    for (auto& c : cases) {
        SCOPED_TRACE(c.plugin);
        std::string dir = MakePlugInFolder({{c.plugin, "p.so"}});
        fs::create_directory(dir + "/folder.so");  // a folder is not a plug-in
        CPlugInHost host;
        host.Load(vell::FromUtf8(dir).c_str());
        ASSERT_EQ(host.Count(), c.count);
        // For a refused library index 0 is already out of range, and the host answers 0
        // capabilities.
        EXPECT_EQ(host.Capabilities(0), c.capabilities);
        EXPECT_EQ(host.Table(host.Count()), nullptr);
        PlugInMediaInfo info{};
        // The expectation follows the capabilities and not the count: vpcm_nullquery is loaded
        // with a count of 1, yet all three calls must fail.
        EXPECT_EQ(host.Probe(file.c_str()), c.capabilities != 0);
        EXPECT_EQ(host.OpenFile(file.c_str(), &info), c.capabilities != 0);
        TagRecord tag{};
        EXPECT_EQ(host.ReadPathTag(file.c_str(), &tag), c.capabilities != 0);
    }
}

TEST(PlugInHost, ExamplePlugInPlaysSeeksAndTellsItsTag) {
    std::string dir = MakePlugInFolder({{"rawpcm", "rawpcm.so"}});
    CPlugInHost host;
    host.Load(vell::FromUtf8(dir).c_str());
    ASSERT_EQ(host.Count(), 1);
    WCHAR ext[260] = {}, desc[260] = {};
    ASSERT_EQ(host.Table(0)->CountExtensions(), 1);
    host.Table(0)->DescribeExtension(0, ext, desc);
    EXPECT_EQ(std::u16string(ext), u".vpcm");

    const std::vector<BYTE> pcm = Counting(4 * 11025);  // 1 s of 16-bit stereo at 11025 Hz
    std::u16string file = WriteTempFile("song.vpcm", Vpcm(2, 16, 11025, "TITLE=Song\nARTIST=Band\nTRACK=7\nYEAR=1999\n", pcm));
    PlugInMediaInfo info{};
    ASSERT_TRUE(host.OpenFile(file.c_str(), &info));
    EXPECT_EQ(host.FileIndex(), 0);
    EXPECT_EQ(host.Bits(), 16);
    EXPECT_EQ(info.channels, 2);
    EXPECT_EQ(info.sampleRate, 11025);
    EXPECT_EQ(info.durationMs, 1000);
    EXPECT_FALSE(host.FileHasEqualizer());

    ASSERT_TRUE(host.BeginDecoding());
    std::vector<BYTE> out, buffer(1000);
    WAVEHDR h{};
    // The header points into buffer, which must not be resized while h is in use. Its 1000 bytes
    // cover each request below, those of the stream included.
    h.lpData = reinterpret_cast<LPSTR>(buffer.data());
    int result = 0;
    // Decode returns 0 while there is more and -1 on failure; another value ends the loop, and the
    // bytes recorded by that last call are still appended.
    while (result == 0) {
        result = host.Decode(&h, 998);  // not a whole number of frames
        ASSERT_NE(result, -1);
        // A stereo 16-bit frame has 4 bytes, so a room of 998 holds at most 249 frames, or 996
        // bytes.
        EXPECT_EQ(h.dwBytesRecorded % 4, 0u);
        out.insert(out.end(), buffer.begin(), buffer.begin() + h.dwBytesRecorded);
    }
    EXPECT_EQ(out, pcm);

    // 500 ms is frame 5512.5, cut to 5512, which is 499.95 ms and is reported as 499. The seek
    // also works after the file has been decoded to its end.
    EXPECT_EQ(host.Seek(500), 499);  // frame 5512
    ASSERT_EQ(host.Decode(&h, 400), 0);
    EXPECT_TRUE(std::equal(buffer.begin(), buffer.begin() + 400, pcm.begin() + 4 * 5512));
    EXPECT_EQ(host.Seek(1000), -1);  // at the end: the plug-in refuses

    TagRecord tag{};
    ASSERT_TRUE(host.ReadOpenTag(&tag));
    EXPECT_EQ(std::u16string(tag.title), u"Song");
    EXPECT_EQ(tag.track, 7);
    TagRecord byPath{};
    ASSERT_TRUE(host.ReadPathTag(file.c_str(), &byPath));
    EXPECT_EQ(std::u16string(byPath.artist), u"Band");
    EXPECT_EQ(byPath.year, 1999);
    host.EndDecoding();
    host.CloseFile();
    // After closing, the host reports no file and no sample size, and a seek fails even to 0.
    EXPECT_EQ(host.FileIndex(), -1);
    EXPECT_EQ(host.Bits(), 0);
    EXPECT_EQ(host.Seek(0), -1);

    // The same container as a stream: recognised from its first bytes.
    std::vector<BYTE> stream = Vpcm(1, 8, 8000, "TITLE=x\n", Counting(3000));
    // The 100 bytes hold the 16-byte header, the 8 bytes of tag text and some PCM. They only serve
    // to recognise the format: the loop below feeds the stream again from byte 0.
    ASSERT_TRUE(host.OpenStream(stream.data(), 100, &info));
    EXPECT_EQ(host.StreamIndex(), 0);
    EXPECT_EQ(info.sampleRate, 8000);
    std::vector<BYTE> got;
    size_t pos = 0;
    while (pos < stream.size()) {
        int length = (int)std::min<size_t>(700, stream.size() - pos);
        DWORD used = 0;
        // Up to 700 bytes go in but only 500 can come out, so a call may leave input unused; the
        // next one starts after the bytes reported as used.
        ASSERT_EQ(host.DecodeStream(stream.data() + pos, length, &used, &h, 500), 0);
        got.insert(got.end(), buffer.begin(), buffer.begin() + h.dwBytesRecorded);
        // Without progress the loop would never end.
        ASSERT_GT(used, 0u);
        pos += used;
    }
    EXPECT_EQ(got, Counting(3000));
    host.CloseStream();
    EXPECT_EQ(host.StreamIndex(), -1);
    // Bare PCM lacks the VPCM mark at its start, so no plug-in takes it.
    EXPECT_FALSE(host.OpenStream(pcm.data(), 100, &info));
}

// A plug-in's word is not trusted: bytes beyond the buffer, bytes used beyond
// what it was given, texts without an end, and formats no output can play.
TEST(PlugInHost, MisbehavingResultsAreClamped) {
    std::string dir = MakePlugInFolder({{"vpcm_hostile", "hostile.so"}});
    CPlugInHost host;
    host.Load(vell::FromUtf8(dir).c_str());
    ASSERT_EQ(host.Count(), 1);
    std::u16string file =
        WriteTempFile("h.vpcm", Vpcm(2, 16, 8000, "TITLE=t\nARTIST=a\nALBUM=b\nCOMMENT=c\nGENRE=g\n", Counting(40000)));
    PlugInMediaInfo info{};
    ASSERT_TRUE(host.OpenFile(file.c_str(), &info));
    std::vector<BYTE> buffer(1024);
    WAVEHDR h{};
    h.lpData = reinterpret_cast<LPSTR>(buffer.data());
    ASSERT_EQ(host.Decode(&h, 1022), 0);
    EXPECT_EQ(h.dwBytesRecorded, 1020u);  // within the room, whole frames
    // The length stays the room that was passed in, not the 1024 bytes of the vector.
    EXPECT_EQ(h.dwBufferLength, 1022u);

    TagRecord tag;
    // No byte of the record is zero beforehand, so an end found in a text must have been written
    // by the call. A zeroed record would hide a missing one.
    std::memset(&tag, 0x55, sizeof tag);
    ASSERT_TRUE(host.ReadPathTag(file.c_str(), &tag));
    for (const WCHAR* text : {tag.title, tag.artist, tag.album, tag.comment})
        EXPECT_EQ(std::char_traits<char16_t>::length(text), 254u);
    EXPECT_EQ(std::char_traits<char16_t>::length(tag.genre), 255u);
    // Filled again, or the ends written by the first call would remain.
    std::memset(&tag, 0x55, sizeof tag);
    ASSERT_TRUE(host.ReadOpenTag(&tag));
    EXPECT_EQ(std::char_traits<char16_t>::length(tag.comment), 254u);

    std::vector<BYTE> stream = Vpcm(1, 16, 8000, "", Counting(600));
    ASSERT_TRUE(host.OpenStream(stream.data(), (int)stream.size(), &info));
    DWORD used = 0;
    // Mono 16-bit frames have 2 bytes, so the full room of 512 is already a whole number of
    // frames.
    ASSERT_EQ(host.DecodeStream(stream.data(), 300, &used, &h, 512), 0);
    EXPECT_EQ(used, 300u);
    EXPECT_EQ(h.dwBytesRecorded, 512u);

    // Formats the output cannot play are refused, also from a sound plug-in.
    std::string good = MakePlugInFolder({{"rawpcm", "rawpcm.so"}});
    CPlugInHost sound;
    sound.Load(vell::FromUtf8(good).c_str());
    // Each case breaks one value and keeps the others playable: rate 0, no channels, 9 channels,
    // 12 bits.
    for (auto [channels, bits, rate] : {std::tuple{2, 16, 0}, {0, 16, 8000}, {9, 16, 8000}, {2, 12, 8000}}) {
        SCOPED_TRACE(std::to_string(channels) + " " + std::to_string(bits) + " " + std::to_string(rate));
        std::u16string bad = WriteTempFile("bad.vpcm", Vpcm(channels, bits, rate, "", Counting(400)));
        EXPECT_FALSE(sound.OpenFile(bad.c_str(), &info));
        EXPECT_EQ(sound.FileIndex(), -1);
        std::vector<BYTE> head = Vpcm(channels, bits, rate, "", {});
        EXPECT_FALSE(sound.OpenStream(head.data(), (int)head.size(), &info));
    }
}

TEST(PlugInHost, FirstInNameOrderWinsAndEqualizerGoesToItsPlugIns) {
    std::u16string file = WriteTempFile("both.vpcm", Vpcm(1, 16, 8000, "", Counting(1600)));
    for (bool eqFirst : {false, true}) {
        SCOPED_TRACE(eqFirst);
        // Both plug-ins can play the file, and rawpcm is copied first in both rounds. Only the
        // file names change places, so the winner is decided by name and not by the order of
        // copying.
        std::string dir = MakePlugInFolder({{"rawpcm", eqFirst ? "b.so" : "a.so"}, {"vpcm_eq", eqFirst ? "a.so" : "b.so"}});
        CPlugInHost host;
        host.Load(vell::FromUtf8(dir).c_str());
        ASSERT_EQ(host.Count(), 2);
        PlugInMediaInfo info{};
        ASSERT_TRUE(host.OpenFile(file.c_str(), &info));
        EXPECT_EQ(host.FileIndex(), 0);
        EXPECT_EQ(host.FileHasEqualizer(), eqFirst);

        // eq always refers to the vpcm_eq copy and plain to the rawpcm copy, whichever name they
        // have in this round.
        Counters eq(dir + (eqFirst ? "/a.so" : "/b.so")), plain(dir + (eqFirst ? "/b.so" : "/a.so"));
        EqualizerSettings settings{};
        settings.preamp = 40;
        host.ApplyEqualizer(settings);
        // The settings arrive even when rawpcm has the file open, as in the first round: the
        // capability decides, not who is playing.
        EXPECT_EQ(eq.EqualizerCalls(), 1);
        EXPECT_EQ(eq.LastPreamp(), 40);
        EXPECT_EQ(plain.EqualizerCalls(), 0);
    }
}

// Startup once when a library is first loaded, Shutdown once when its last
// holder lets go, also with hosts coming and going on several threads.
TEST(PlugInHost, StartupAndShutdownRunOncePerLoad) {
    std::string dir = MakePlugInFolder({{"rawpcm", "p.so"}});
    std::u16string folder = vell::FromUtf8(dir);
    Counters counters(dir + "/p.so");  // keeps the library mapped to read it
    {
        CPlugInHost first, second;
        first.Load(folder.c_str());
        second.Load(folder.c_str());
        // The second host finds the library already started and only adds itself as a holder.
        EXPECT_EQ(counters.Startups(), 1);
        first.Free();
        EXPECT_EQ(counters.Shutdowns(), 0);
        EXPECT_EQ(second.Count(), 1);
    }
    // The second host lets go at the end of the block. Shutdown runs then although counters still
    // keeps the library mapped, so that reference does not count as a holder.
    EXPECT_EQ(counters.Shutdowns(), 1);

    std::atomic<int> loaded{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 6; ++t)
        threads.emplace_back([&] {
            // Each pass makes and destroys its own host, so loads and releases of the six threads
            // overlap in changing ways. Successes are counted atomically and checked after the
            // join: 6 * 40 = 240.
            for (int i = 0; i < 40; ++i) {
                CPlugInHost host;
                host.Load(folder.c_str());
                if (host.Count() == 1 && host.Table(0)->CountExtensions() == 1) ++loaded;
            }
        });
    for (auto& t : threads) t.join();
    EXPECT_EQ(loaded.load(), 240);
    // No host is left after the join, so each Startup must have had its Shutdown. How many there
    // were depends on the overlap: one from the block above and at least one from the threads.
    EXPECT_EQ(counters.Startups(), counters.Shutdowns());
    EXPECT_GE(counters.Startups(), 2);
}

}  // namespace
