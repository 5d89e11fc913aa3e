// Ogg Vorbis: files made by oggenc decode to what oggdec (the float decoder,
// run as its own process) gives, within the integer decoder's precision,
// through any output room; page-granular seeks; holes; chained files; the
// stream decoder fed in pieces, restarting on chained streams.
#include <gtest/gtest.h>

#include <tremor/ivorbiscodec.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "OggFileDecoder.h"
#include "OggPages.h"
#include "OggStreamDecoder.h"
#include "TestSupport.h"
#include "kernel/Utf.h"

namespace {

using vtest::ReadBytes;
using vtest::WriteBytes;

std::vector<int16_t> Samples(const std::vector<BYTE>& bytes) {
    std::vector<int16_t> s(bytes.size() / 2);
    std::memcpy(s.data(), bytes.data(), s.size() * 2);
    return s;
}

int MaxDifference(const std::vector<int16_t>& a, const std::vector<int16_t>& b, size_t offset = 0) {
    int worst = 0;
    for (size_t i = 0; i < a.size() && i + offset < b.size(); ++i)
        worst = std::max(worst, std::abs(a[i] - b[i + offset]));
    return worst;
}

std::string Comment(const vorbis_comment* vc, const std::string& name) {
    if (!vc) return "";
    for (int i = 0; i < vc->comments; ++i) {
        std::string c(vc->user_comments[i], (size_t)vc->comment_lengths[i]);
        if (c.size() <= name.size() || c[name.size()] != '=') continue;
        bool same = true;
        for (size_t k = 0; k < name.size(); ++k) same = same && std::toupper((unsigned char)c[k]) == name[k];
        if (same) return c.substr(name.size() + 1);
    }
    return "";
}

// The integer decoder against the float one: a few steps of the last bit.
constexpr int kTremorTolerance = 8;

class OggTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* tool : {"sox", "oggenc", "oggdec"})
            if (!vtest::HaveTool(tool)) GTEST_SKIP() << tool << " is not installed";
        dir = vtest::MakeTempSubdir("ogg");
    }
    // An Ogg file of `seconds` of a sweep, with a title and artist.
    std::string Make(const std::string& name, int rate, int channels, const char* seconds, const std::string& title,
                     const std::string& artist = "Someone") {
        std::string wav = dir + "/" + name + ".wav", ogg = dir + "/" + name + ".ogg";
        EXPECT_EQ(vtest::RunTool({"sox", "-n", "-r", std::to_string(rate), "-c", std::to_string(channels), "-b", "16",
                                  wav, "synth", seconds, "sine", "150-3000", "vol", "0.7"}),
                  0);
        // Each file its own serial number, as real chained streams have.
        EXPECT_EQ(vtest::RunTool({"oggenc", "-Q", "-q", "3", "-s", std::to_string(++serial), "-t", title, "-a",
                                  artist, "-o", ogg, wav}),
                  0);
        return ogg;
    }
    std::vector<int16_t> Reference(const std::string& ogg) {
        std::string raw = ogg + ".raw";
        EXPECT_EQ(vtest::RunTool({"oggdec", "-Q", "-R", "-b", "16", "-e", "0", "-s", "1", "-o", raw, ogg}), 0);
        return Samples(ReadBytes(raw));
    }
    std::string dir;
    int serial = 1000;
};

std::vector<BYTE> DecodeAll(COggFileDecoder& d, int room) {
    std::vector<BYTE> out, buffer(room);
    for (;;) {
        int got = 0;
        int r = d.Read(buffer.data(), room, &got);
        EXPECT_TRUE(r == COggFileDecoder::kData || r == COggFileDecoder::kEnd) << r;
        if (r != COggFileDecoder::kData) break;
        out.insert(out.end(), buffer.begin(), buffer.begin() + got);
    }
    return out;
}

TEST_F(OggTest, FilesDecodeLikeTheFloatDecoderThroughAnyRoom) {
    struct {
        const char* name;
        int rate, channels;
    } cases[] = {{"mono8k", 8000, 1}, {"stereo44k", 44100, 2}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string ogg = Make(c.name, c.rate, c.channels, "2", "Song");
        std::vector<int16_t> expect = Reference(ogg);
        std::u16string path = vell::FromUtf8(ogg);
        EXPECT_TRUE(IsOggFile(path.c_str()));
        // Rooms below 4096 bytes (a mono 8 kHz output buffer) must make progress.
        for (int room : {2 * c.channels, 2048, 16384}) {
            auto d = COggFileDecoder::Open(path.c_str());
            ASSERT_TRUE(d);
            EXPECT_EQ(d->Info().channels, c.channels);
            EXPECT_EQ(d->Info().rate, c.rate);
            EXPECT_EQ(d->Total(), 2 * c.rate);
            EXPECT_EQ(Comment(d->Comments(), "TITLE"), "Song");
            std::vector<int16_t> got = Samples(DecodeAll(*d, room));
            ASSERT_EQ(got.size(), expect.size()) << "room " << room;
            EXPECT_LE(MaxDifference(got, expect), kTremorTolerance) << "room " << room;
        }
        // The same file from memory.
        const std::vector<BYTE> bytes = ReadBytes(ogg);
        auto inMemory = COggFileDecoder::OpenMemory(bytes.data(), bytes.size());
        ASSERT_TRUE(inMemory);
        EXPECT_EQ(inMemory->Total(), 2 * c.rate);
        EXPECT_EQ(Samples(DecodeAll(*inMemory, 4096)).size(), expect.size());
        EXPECT_FALSE(COggFileDecoder::OpenMemory(bytes.data(), bytes.size() / 50));
        auto d = COggFileDecoder::Open(path.c_str());
        BYTE tiny[3];
        int got = -1;
        EXPECT_EQ(d->Read(tiny, c.channels * 2 - 1, &got), COggFileDecoder::kNoRoom);
        EXPECT_EQ(got, 0);
    }
}

TEST_F(OggTest, SeekIsPageGranular) {
    std::string ogg = Make("seek", 44100, 2, "4", "Seek");
    std::vector<int16_t> expect = Reference(ogg);
    auto d = COggFileDecoder::Open(vell::FromUtf8(ogg).c_str());
    ASSERT_TRUE(d);
    const int64_t target = 44100 * 2 + 777;
    ASSERT_TRUE(d->Seek(target));
    const int64_t reached = d->Tell();
    EXPECT_LE(reached, target);
    EXPECT_GT(reached, target - 44100);
    EXPECT_NE(reached, target) << "a page boundary, not the sample asked for";
    std::vector<int16_t> after = Samples(DecodeAll(*d, 8192));
    EXPECT_EQ((int64_t)after.size(), (2 * 44100 * 4) - reached * 2);
    EXPECT_LE(MaxDifference(after, expect, (size_t)reached * 2), kTremorTolerance);
    EXPECT_TRUE(d->Seek(0));
    EXPECT_EQ(d->Tell(), 0);
}

// A page lost in the middle (the page sequence jumps) is a hole: playback
// goes on after it instead of ending there.
TEST_F(OggTest, HolesAreSkipped) {
    std::string ogg = Make("hole", 44100, 2, "6", "Hole");
    auto bytes = ReadBytes(ogg);
    std::vector<std::pair<size_t, size_t>> pages;  // offset, size
    for (size_t p = 0; p + 27 <= bytes.size();) {
        ASSERT_EQ(std::memcmp(&bytes[p], "OggS", 4), 0);
        size_t size = 27 + bytes[p + 26];
        for (int i = 0; i < bytes[p + 26]; ++i) size += bytes[p + 27 + i];
        pages.emplace_back(p, size);
        p += size;
    }
    ASSERT_GE(pages.size(), 5u);
    auto [at, size] = pages[pages.size() / 2];
    bytes.erase(bytes.begin() + (long)at, bytes.begin() + (long)(at + size));
    std::string damaged = dir + "/damaged.ogg";
    WriteBytes(damaged, bytes);
    auto d = COggFileDecoder::Open(vell::FromUtf8(damaged).c_str());
    ASSERT_TRUE(d);
    std::vector<BYTE> out = DecodeAll(*d, 4096);
    const size_t full = 44100u * 6 * 4;
    EXPECT_GT(out.size(), full / 2 + full / 8);
    EXPECT_LT(out.size(), full);
}

TEST_F(OggTest, ChainedFilesPlayOnWhileTheFormatHolds) {
    std::string a = Make("a", 22050, 2, "1", "First"), b = Make("b", 22050, 2, "1.5", "Second");
    std::string mono = Make("m", 22050, 1, "1", "Mono");
    auto ab = ReadBytes(a), bb = ReadBytes(b);
    std::vector<BYTE> chained = ab;
    chained.insert(chained.end(), bb.begin(), bb.end());
    WriteBytes(dir + "/chain.ogg", chained);
    auto d = COggFileDecoder::Open(vell::FromUtf8(dir + "/chain.ogg").c_str());
    ASSERT_TRUE(d);
    EXPECT_EQ(d->Total(), 22050 * 5 / 2);
    EXPECT_EQ(DecodeAll(*d, 4096).size(), 22050u * 5 / 2 * 4);

    // A link with another channel count or rate ends the file there: its
    // length and seeks cover the links that play, and a seek beyond them
    // fails as one past the end does.
    std::string slow = Make("s", 11025, 2, "2", "Slow");
    auto again = ReadBytes(Make("c", 22050, 2, "1", "Third"));
    for (const std::string& other : {mono, slow}) {
        SCOPED_TRACE(other);
        std::vector<BYTE> mixed = ab;
        auto ob = ReadBytes(other);
        mixed.insert(mixed.end(), bb.begin(), bb.end());
        mixed.insert(mixed.end(), ob.begin(), ob.end());
        mixed.insert(mixed.end(), again.begin(), again.end());  // the first format again: still not played
        WriteBytes(dir + "/mixed.ogg", mixed);
        auto m = COggFileDecoder::Open(vell::FromUtf8(dir + "/mixed.ogg").c_str());
        ASSERT_TRUE(m);
        const int64_t plays = 22050 * 5 / 2;
        EXPECT_EQ(m->Total(), plays);
        EXPECT_EQ(DecodeAll(*m, 4096).size(), (size_t)plays * 4);
        EXPECT_TRUE(m->Seek(22050 * 2));
        EXPECT_LE(m->Tell(), 22050 * 2);
        EXPECT_EQ(DecodeAll(*m, 4096).size(), (size_t)(plays - m->Tell()) * 4);
        EXPECT_FALSE(m->Seek(plays + 100));
        EXPECT_FALSE(m->Seek(plays + 22050));
    }
}

TEST_F(OggTest, NonOggFilesAreRefused) {
    std::string wav = dir + "/x.wav";
    ASSERT_EQ(vtest::RunTool({"sox", "-n", "-r", "8000", wav, "synth", "0.2", "sine", "300"}), 0);
    for (const std::string& p : {wav, dir + "/missing.ogg", std::string()}) {
        std::u16string path = vell::FromUtf8(p);
        EXPECT_FALSE(IsOggFile(path.c_str()));
        EXPECT_FALSE(COggFileDecoder::Open(path.c_str()));
    }
}

// ---- the stream decoder --------------------------------------------------------------

// Feeds a byte stream as the player does (4096 bytes when asked, fewer at the
// end) and decodes into buffers of `room` bytes.
struct StreamRun {
    std::vector<BYTE> pcm;
    std::vector<std::string> titles;  // at each change of the comment serial
    int result = 0;
    uint64_t steps = 0, frames = 0;   // the decoder's work and the audio it gave
};

StreamRun RunStream(const std::vector<BYTE>& bytes, int room, int firstPiece = 4096) {
    StreamRun run;
    COggStreamDecoder d;
    size_t pos = std::min(bytes.size(), (size_t)firstPiece);
    std::memcpy(d.GetInputBuffer(), bytes.data(), pos);
    d.SetInputLength((int)pos);
    if (!d.Start()) {
        run.result = -100;
        return run;
    }
    int serial = 0;
    std::vector<BYTE> out(room);
    int filled = 0;
    for (int guard = 0; guard < 1000000; ++guard) {
        if (d.GetInputLength() > 0) {
            if (pos == bytes.size()) break;
            size_t n = std::min(bytes.size() - pos, (size_t)d.GetInputLength());
            std::memcpy(d.GetInputBuffer(), bytes.data() + pos, n);
            d.SetInputLength((int)n);
            pos += n;
        }
        int produced = 0;
        int r = d.Decode(out.data() + filled, room - filled, &produced);
        filled += produced;
        if (d.CommentSerial() != serial) {
            serial = d.CommentSerial();
            run.titles.push_back(Comment(d.Comments(), "ARTIST") + " - " + Comment(d.Comments(), "TITLE"));
        }
        if (r == COggStreamDecoder::kError) {
            run.result = r;
            break;
        }
        if (r == COggStreamDecoder::kOutputFull) {
            run.pcm.insert(run.pcm.end(), out.begin(), out.begin() + filled);
            filled = 0;
        }
    }
    run.pcm.insert(run.pcm.end(), out.begin(), out.begin() + filled);
    run.steps = d.Steps();
    run.frames = d.Frames();
    return run;
}

TEST_F(OggTest, StreamDecodesLikeTheFileThroughAnyRoom) {
    std::string ogg = Make("stream", 44100, 2, "2", "Live", "Band");
    std::vector<BYTE> fileBytes;
    {
        auto d = COggFileDecoder::Open(vell::FromUtf8(ogg).c_str());
        fileBytes = DecodeAll(*d, 8192);
    }
    auto bytes = ReadBytes(ogg);
    // Rooms far below one decoded packet: the waiting samples go out in pieces.
    for (int room : {4, 400, 16384}) {
        SCOPED_TRACE(room);
        StreamRun run = RunStream(bytes, room);
        ASSERT_EQ(run.result, 0);
        EXPECT_EQ(run.titles, std::vector<std::string>{"Band - Live"});
        ASSERT_GE(run.pcm.size(), fileBytes.size() - 4096);
        size_t n = std::min(run.pcm.size(), fileBytes.size());
        EXPECT_TRUE(std::equal(fileBytes.begin(), fileBytes.begin() + (long)n, run.pcm.begin()));
    }
}

TEST_F(OggTest, ChainedStreamRestartsWithNewComments) {
    std::string a = Make("s1", 22050, 2, "1", "One", "A"), b = Make("s2", 22050, 2, "1", "Two", "B");
    auto bytes = ReadBytes(a), second = ReadBytes(b);
    bytes.insert(bytes.end(), second.begin(), second.end());
    StreamRun run = RunStream(bytes, 3000);
    ASSERT_EQ(run.result, 0);
    EXPECT_EQ(run.titles, (std::vector<std::string>{"A - One", "B - Two"}));
    EXPECT_GE(run.pcm.size(), 22050u * 2 * 4 - 8192);

    // A new stream with other channels cannot go to the open output.
    std::string m = Make("s3", 22050, 1, "1", "Mono", "C");
    auto mixed = ReadBytes(a), mono = ReadBytes(m);
    mixed.insert(mixed.end(), mono.begin(), mono.end());
    EXPECT_EQ(RunStream(mixed, 3000).result, COggStreamDecoder::kError);
}

TEST_F(OggTest, StreamStartNeedsAVorbisBeginning) {
    std::string ogg = Make("start", 8000, 1, "1", "S");
    auto bytes = ReadBytes(ogg);
    COggStreamDecoder d;
    std::vector<BYTE> junk(4096, 0x42);
    std::memcpy(d.GetInputBuffer(), junk.data(), junk.size());
    d.SetInputLength(4096);
    EXPECT_FALSE(d.Start());
    EXPECT_EQ(d.GetInputLength(), COggStreamDecoder::kInputSize);
    // Joined in the middle: the pages before the next beginning are skipped.
    std::vector<BYTE> late(bytes.begin() + 100, bytes.end());
    EXPECT_EQ(RunStream(late, 4096).result, -100);
    // A short first read still starts when it holds the first page.
    StreamRun run = RunStream(bytes, 4096, 200);
    EXPECT_EQ(run.result, 0);
    EXPECT_GT(run.pcm.size(), 8000u);
}

// What a stream costs the decoder is paid for by the audio it gives. Real
// songs, chained too, stay far within it; headers after headers without a
// sample, bytes that hold no page, or song after song with dozens of empty
// links between them are refused once the allowance ahead is spent, however
// much more the station would send. Each case prints its decode steps per
// second of audio.
TEST_F(OggTest, AStreamsWorkIsBoundedByTheAudioItGives) {
    const std::string song = vtest::ReadWholeFile(Make("paid", 44100, 2, "10", "Paid"));
    const std::string second = vtest::ReadWholeFile(Make("short", 44100, 2, "1", "Short"));
    std::string linksBetween;
    for (int i = 0; i < 20; ++i)
        linksBetween += second + oggtest::HeaderOnlyLinks(second, 40, 5000 + 100 * i);
    const std::string headers = oggtest::HeaderOnlyLinks(song, 1, 1);
    struct Case {
        const char* what;
        std::string bytes;
        bool refused;
    } cases[] = {
        {"a song", song, false},
        {"a chain of songs", song + second + song, false},
        {"2,000 links of headers alone", oggtest::HeaderOnlyLinks(song, 2000, 100), true},
        {"16 MB without a page after the headers", headers + std::string(16 << 20, 'x'), true},
        {"40 links of headers after each second of audio", linksBetween, true},
    };
    const uint64_t allowance = COggStreamDecoder::kStepAllowance;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const StreamRun run = RunStream(std::vector<BYTE>(c.bytes.begin(), c.bytes.end()), 16384);
        const double seconds = run.frames / 44100.0;
        std::printf("[ budget ] %s: %llu decode steps for %.1f s of audio (%.0f a second)%s\n", c.what,
                    (unsigned long long)run.steps, seconds, seconds > 0 ? run.steps / seconds : 0.0,
                    run.result == COggStreamDecoder::kError ? ", refused" : "");
        EXPECT_EQ(run.result == COggStreamDecoder::kError, c.refused);
        // Paid for, but for the allowance and the last page's steps.
        EXPECT_LE(run.steps, allowance + run.frames / COggStreamDecoder::kFramesPerStep + 64);
        if (!c.refused) {
            EXPECT_LT(run.steps, run.frames / COggStreamDecoder::kFramesPerStep / 4);
        }
    }
}

}  // namespace
