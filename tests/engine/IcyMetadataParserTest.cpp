// IcyMetadataParserTest.cpp: removing ICY metadata from stream bytes that
// arrive in chunks of any size, and reading StreamTitle from the blocks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "IcyMetadataParser.h"

namespace {

// A metadata block for the text: length byte, text padded with zeros to a
// multiple of 16 ("" gives a block of length 0).
std::string Block(const std::string& text) {
    // Rounds up to whole units of 16 bytes. The 41-character title used below gives (41 + 15) / 16
    // = 3, so its block is 1 + 48 = 49 bytes. The count has to fit the single length byte, which
    // limits a text to 255 * 16 = 4080 bytes.
    size_t L = (text.size() + 15) / 16;
    std::string b(1, (char)L);
    b += text;
    b.resize(1 + 16 * L, '\0');
    return b;
}

// The letters repeat every 26 bytes, out of step with the 16-byte units of the blocks, so a lost,
// doubled or shifted stretch of audio shows up in a comparison.
std::string Audio(size_t n) {
    std::string a(n, '\0');
    for (size_t i = 0; i < n; ++i) a[i] = (char)('a' + i % 26);
    return a;
}

// The server's framing of audio with one block after every interval bytes;
// texts[i] is the text of block i (cycled).
std::string Frame(const std::string& audio, int interval, const std::vector<std::string>& texts) {
    std::string out;
    size_t k = 0;
    for (size_t pos = 0; pos < audio.size(); pos += (size_t)interval) {
        out += audio.substr(pos, (size_t)interval);
        // A block follows only a full interval, and a shorter rest at the end gets none. With 48
        // bytes and an interval of 16, blocks follow at 16, 32 and 48, so the stream ends with a
        // block.
        if (pos + (size_t)interval <= audio.size()) out += Block(texts[k++ % texts.size()]);
    }
    return out;
}

struct Result {
    std::string audio;
    unsigned titles;
    std::u16string lastTitle;
};

// Uses one parser for the whole stream, because a block cut by a chunk border must be continued in
// the next call. The chunk must be greater than 0, or the loop would not advance.
Result Feed(const std::string& stream, int interval, size_t chunk) {
    CIcyMetadataParser p;
    p.Reset(interval);
    Result r{};
    for (size_t pos = 0; pos < stream.size(); pos += chunk) {
        std::string piece = stream.substr(pos, chunk);
        // Strip works in place on this copy: the audio is moved to the front and its byte count
        // returned, so only the first left bytes are kept.
        int left = p.Strip(reinterpret_cast<BYTE*>(piece.data()), (int)piece.size());
        r.audio.append(piece.data(), (size_t)left);
    }
    r.titles = p.TitleCount();
    r.lastTitle = p.LastTitle();
    return r;
}

TEST(IcyMetadataParser, StripsBlocksWhateverTheChunking) {
    const std::string title = "StreamTitle='Artist - Song';StreamUrl='';";
    // 615 characters make 39 units, a block of 624 bytes after its length byte, so chunks of 100
    // spread it over several calls.
    const std::string longTitle = "StreamTitle='" + std::string(200, 'x') + "';" + std::string(400, ' ');
    struct Case {
        const char* what;
        int interval;
        std::vector<std::string> texts;
        size_t audioBytes;
        size_t chunk;
        // Counts blocks that carry a title, even when the title repeats: 160 bytes at interval 16
        // give 10. Where empty blocks alternate with titled ones, only half count, and an empty
        // block leaves the last title standing.
        unsigned titles;
        std::u16string last;
    } cases[] = {
        {"blocks split at every byte", 16, {title}, 160, 1, 10, u"Artist - Song"},
        {"split inside the length byte's neighbourhood", 16, {"", title}, 320, 7, 10, u"Artist - Song"},
        {"interval smaller than a read", 16, {title, ""}, 1600, 1000, 50, u"Artist - Song"},
        {"only zero-length blocks", 100, {""}, 5000, 333, 0, u""},
        {"chunk equal to interval plus block", 32, {title}, 320, 32 + 49, 10, u"Artist - Song"},
        {"a long block, its title first", 64, {longTitle}, 256, 100, 4, std::u16string(200, u'x')},
        {"title behind 300 bytes of other text", 64, {std::string(300, ' ') + title}, 256, 50, 4, u"Artist - Song"},
        {"large interval, large reads", 16000, {title}, 64000, 2048, 4, u"Artist - Song"},
    };
    for (const Case& c : cases) {
        const std::string audio = Audio(c.audioBytes);
        Result r = Feed(Frame(audio, c.interval, c.texts), c.interval, c.chunk);
        EXPECT_EQ(audio, r.audio) << c.what;
        EXPECT_EQ(c.titles, r.titles) << c.what;
        EXPECT_EQ(c.last, r.lastTitle) << c.what;
    }
}

TEST(IcyMetadataParser, TitlesChangeWithTheBlocks) {
    const std::string audio = Audio(48);
    const std::string stream =
        Frame(audio, 16, {"StreamTitle='One';", "", "StreamTitle='Two';"});
    CIcyMetadataParser p;
    p.Reset(16);
    std::vector<std::u16string> seen;
    unsigned count = 0;
    for (char c : stream) {
        BYTE b = (BYTE)c;
        // Feeding single bytes lets the loop see each title before the next one replaces it. The
        // empty middle block must not raise the count.
        p.Strip(&b, 1);
        if (p.TitleCount() != count) {
            count = p.TitleCount();
            seen.push_back(p.LastTitle());
        }
    }
    EXPECT_EQ((std::vector<std::u16string>{u"One", u"Two"}), seen);
}

TEST(IcyMetadataParser, NoIntervalMeansAllAudioAndBadIntervalsAreNone) {
    for (int interval : {0, -5, 65537}) {
        CIcyMetadataParser p;
        p.Reset(interval);
        EXPECT_EQ(0, p.Interval());
        // Looks like a complete block, length 1 and exactly 16 characters, yet without an interval
        // all 17 bytes must count as audio.
        std::string s = "\x01StreamTitle='x';";
        EXPECT_EQ((int)s.size(), p.Strip(reinterpret_cast<BYTE*>(s.data()), (int)s.size()));
    }
}

TEST(IcyMetadataParser, ParseStreamTitle) {
    struct Case {
        std::string text;
        BOOL ok;
        std::u16string title;
    } cases[] = {
        {"StreamTitle='A - B';StreamUrl='';", TRUE, u"A - B"},
        {"StreamTitle='Guns N' Roses - Live';", TRUE, u"Guns N' Roses - Live"},
        {"StreamTitle='A; B';", TRUE, u"A; B"},
        {"StreamTitle=plain;", TRUE, u"plain"},
        {"StreamTitle='';", TRUE, u""},
        {"StreamUrl='x';StreamTitle='second';", TRUE, u"second"},
        {"StreamTitle='caf\xE9 \x80';", TRUE, u"caf\u00E9 \u20AC"},  // Windows-1252
        // UTF-8, as servers send it today
        {"StreamTitle='M\xC3\xBCller Tr\xC3\xA4ume';", TRUE, u"M\u00FCller Tr\u00E4ume"},
        {"StreamTitle='" + std::string(300, 'y') + "';", TRUE, std::u16string(300, u'y')},
        {"StreamTitle='no end", FALSE, u""},
        {"StreamTitle='quote only'", FALSE, u""},
        {"StreamUrl='x';", FALSE, u""},
        {"", FALSE, u""},
        {"StreamTitle=", FALSE, u""},
    };
    for (const Case& c : cases) {
        WCHAR out[CIcyMetadataParser::kTitleMax + 1];
        // A marker that no case expects: a failed parse must itself write the empty string, or the
        // comparison below sees the marker.
        out[0] = u'#';
        EXPECT_EQ(c.ok, CIcyMetadataParser::ParseStreamTitle(reinterpret_cast<const BYTE*>(c.text.data()),
                                                             (int)c.text.size(), out))
            << c.text;
        EXPECT_EQ(c.title, std::u16string(out)) << c.text;
    }
}

TEST(IcyMetadataParser, ParsingStopsAtTheGivenLength) {
    // The bytes after the length hold the terminator; they must not be read.
    const std::string text = "StreamTitle='abc';";
    // Keeps 16 of the 18 bytes, without the closing quote and semicolon.
    std::vector<BYTE> exact(text.begin(), text.end() - 2);
    WCHAR out[CIcyMetadataParser::kTitleMax + 1];
    EXPECT_FALSE(CIcyMetadataParser::ParseStreamTitle(exact.data(), (int)exact.size(), out));
    // The buffer was not initialised, so this zero has to come from the failed call.
    EXPECT_EQ(0, out[0]);
}

}  // namespace
