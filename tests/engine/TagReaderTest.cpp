// The tag readers: ID3v2.2/2.3/2.4 (committed fixtures for what no tool here
// writes, lame and ffmpeg files for the rest), ID3v1/1.1 with the genre list,
// the text conversions and the Vorbis comment mapping.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "EngineApi.h"
#include "Genres.h"
#include "Id3Reader.h"
#include "MpegFixtures.h"
#include "TagText.h"
#include "VorbisComment.h"

using namespace mpegtest;

namespace {

using Bytes = std::vector<uint8_t>;

// Every byte of the string is kept, zeros included, so a literal with an embedded zero needs the
// std::string constructor that takes a length, as with "JFIF\0" and 5.
Bytes Str(const std::string& s) { return Bytes(s.begin(), s.end()); }
Bytes Cat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}
// The size coding of ID3v2 headers: seven bits to a byte, high bit clear, so a size can't look
// like an MPEG sync. 300,000 becomes 0, 18, 39, 96 (18 * 16384 + 39 * 128 + 96). It holds 28 bits;
// anything above is dropped.
Bytes Synchsafe(uint32_t n) {
    return {(uint8_t)(n >> 21 & 0x7F), (uint8_t)(n >> 14 & 0x7F), (uint8_t)(n >> 7 & 0x7F), (uint8_t)(n & 0x7F)};
}
// Builds a frame in the ten-byte header layout of versions 2.3 and 2.4: four-letter id, size, two
// flag bytes. The size counts the body only, synchsafe in 2.4 and plain big-endian otherwise, so
// the version given here has to match the one given to Tag. formatFlags goes into the second flag
// byte; it sets the bits but leaves the body as passed.
Bytes Frame(int version, const std::string& id, const Bytes& body, uint8_t formatFlags = 0) {
    uint32_t n = (uint32_t)body.size();
    Bytes size = version == 4 ? Synchsafe(n)
                              : Bytes{(uint8_t)(n >> 24), (uint8_t)(n >> 16), (uint8_t)(n >> 8), (uint8_t)n};
    return Cat({Str(id), size, {0, formatFlags}, body});
}
// Joins frames into a complete tag. The declared size covers frames and padding but not the
// ten-byte header. As in Frame, the flags are only written: with 0x80 the caller must pass frames
// whose bytes are already unsynchronised.
Bytes Tag(int version, const std::vector<Bytes>& frames, uint8_t flags = 0) {
    Bytes body;
    for (const Bytes& f : frames) body.insert(body.end(), f.begin(), f.end());
    // Ten zero bytes of padding, room for one frame header, so the walk over the frames meets an
    // empty id behind the last one.
    body.resize(body.size() + 10, 0);
    return Cat({Str("ID3"), {(uint8_t)version, 0, flags}, Synchsafe((uint32_t)body.size()), body});
}
// Body of an APIC frame: text encoding, MIME type and its zero, picture type (0 other, 3 front
// cover, 4 back cover), description, data. desc must bring its own terminator, one zero byte for
// 8-bit text and two for UTF-16; the default is an empty 8-bit description.
Bytes Apic(const std::string& mime, int type, const Bytes& data, int encoding = 0, const Bytes& desc = {0}) {
    return Cat({{(uint8_t)encoding}, Str(mime), {0, (uint8_t)type}, desc, data});
}
// Picture data that can be told apart: byte i is seed + 7 * i modulo 256, so two blobs with
// different small seeds differ at every position and a shifted or mixed-up copy fails the
// comparison.
Bytes Blob(size_t n, uint8_t seed) {
    Bytes b(n);
    for (size_t i = 0; i < n; ++i) b[i] = (uint8_t)(seed + i * 7);
    return b;
}

// Holds everything one parse returns and owns the picture. The block is released with free, so
// whatever is stored in picture has to come from malloc. Pass it by pointer: a copy would free the
// same block a second time.
struct Parsed {
    TagRecord tag{};
    void* picture = nullptr;
    int size = 0;
    int format = 0;
    BOOL found = FALSE;
    ~Parsed() { std::free(picture); }
    // Gives a copy of the picture bytes, or an empty vector when there is none, so a test can
    // compare against Bytes{} without checking for null first.
    Bytes Picture() const { return picture ? Bytes((uint8_t*)picture, (uint8_t*)picture + size) : Bytes{}; }
};

void ParseBytes(const Bytes& tag, Parsed* p, UINT codePage = 0) {
    // An exact-size heap copy, so the sanitizer sees any read past the end.
    uint8_t* copy = (uint8_t*)std::malloc(tag.size());
    std::memcpy(copy, tag.data(), tag.size());
    p->found = ParseId3v2Tag(copy, tag.size(), &p->tag, &p->picture, &p->size, &p->format, codePage);
    // Freed before the caller checks anything, so a result that still pointed into the input would
    // show up under the sanitizer.
    std::free(copy);
}

// Goes through the file reader, which also finds version 1 tags at the end of a file; ParseBytes
// reaches only the version 2 parser.
void ReadFile(const std::string& path, Parsed* p) {
    p->found = ReadId3Tags(Wide(path).c_str(), &p->tag, &p->picture, &p->size, &p->format);
}

// Turns a zero-terminated field into a string, so that EXPECT_EQ compares the text and not two
// addresses. The pointer must not be null.
std::u16string W(const WCHAR* s) { return s; }

// A 128-byte version 1 tag: title at 3, year at 93, comment at 97, genre at 127, with artist and
// album left zero. The comment is filled with 30 letters c. A track of 0 or more makes it version
// 1.1: a zero at 125 and the track at 126, which shortens the comment to 28 letters.
Bytes Id3v1(const std::string& title, uint8_t genre, int track = -1, const std::string& year = "1987") {
    Bytes t(128, 0);
    std::memcpy(t.data(), "TAG", 3);
    std::memcpy(t.data() + 3, title.data(), std::min<size_t>(30, title.size()));
    std::memcpy(t.data() + 93, year.data(), std::min<size_t>(4, year.size()));
    std::memset(t.data() + 97, 'c', 30);
    if (track >= 0) {
        t[125] = 0;
        t[126] = (uint8_t)track;
    }
    t[127] = genre;
    return t;
}

}  // namespace

// The committed fixtures: a version 2.2 tag; a 2.3 tag unsynchronised as a
// whole; a 2.4 tag with per-frame unsynchronisation, data-length indicators,
// a grouped and a compressed frame.
TEST(Id3Fixtures, CommittedTags) {
    // The expected start of the picture. It contains FF E0, FF 00 and FF FB, pairs that
    // unsynchronisation breaks up with an extra zero, so the bytes match only if the reader takes
    // those zeros out again.
    const Bytes jpeg = Cat({{0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10}, Str(std::string("JFIF\0", 5)),
                            {0xFF, 0x00, 0xFF, 0xFB, 0x90, 0x64}});
    {
        Parsed p;
        ReadFile(CommittedFixture("id3v22.mp3"), &p);
        ASSERT_TRUE(p.found);
        EXPECT_EQ(W(p.tag.title), u"Song Two-Two");
        EXPECT_EQ(W(p.tag.artist), u"Artist \u03a9");
        EXPECT_EQ(W(p.tag.album), u"Album");
        EXPECT_EQ(W(p.tag.comment), u"A comment");
        EXPECT_EQ(p.tag.year, 1999);
        EXPECT_EQ(p.tag.track, 5);
        EXPECT_EQ(W(p.tag.genre), u"");
        EXPECT_EQ(p.format, TagPicturePng);  // "png" in small letters is taken
        // Asserted, not just expected, because the comparison below reads eight bytes from the
        // picture.
        ASSERT_EQ(p.size, 40);
        EXPECT_EQ(std::memcmp(p.picture, "\x89PNG\r\n\x1a\n", 8), 0);
    }
    for (const char* name : {"id3v23_unsync.mp3", "id3v24_unsync.mp3"}) {
        SCOPED_TRACE(name);
        Parsed p;
        ReadFile(CommittedFixture(name), &p);
        ASSERT_TRUE(p.found);
        EXPECT_EQ(p.format, TagPictureJpeg);
        const Bytes pic = p.Picture();
        // 17 bytes of JPEG start plus 59 more make 76. The assertion also keeps std::equal from
        // running past a shorter picture.
        ASSERT_EQ(pic.size(), jpeg.size() + 56 + 3);
        EXPECT_TRUE(std::equal(jpeg.begin(), jpeg.end(), pic.begin()));  // the unsynchronisation undone
        // A final FF has no byte after it to protect, so this checks that undoing the scheme
        // doesn't lose the last byte.
        EXPECT_EQ(pic.back(), 0xFF);
    }
    Parsed v23;
    ReadFile(CommittedFixture("id3v23_unsync.mp3"), &v23);
    EXPECT_EQ(W(v23.tag.title), u"Unsynced title");
    EXPECT_EQ(W(v23.tag.artist), u"BE Artist");  // UTF-16 with the mark FE FF
    Parsed v24;
    ReadFile(CommittedFixture("id3v24_unsync.mp3"), &v24);
    EXPECT_EQ(W(v24.tag.title), u"Smile \U0001F600!");
    EXPECT_EQ(W(v24.tag.artist), u"Grouped");
    EXPECT_EQ(W(v24.tag.album), u"");  // compressed: skipped
    EXPECT_EQ(v24.tag.track, 3);
}

// Tags as lame writes them: both tags (version 2 wins), version 1.1 with a
// track, a cover.
TEST(Id3Files, LameTags) {
    // The track is given as "4/9", number and total; only the 4 is expected back.
    const std::string v2 = Lame("tag_v2.mp3", {"-b", "64", "--id3v2-only", "--tt", "Title2", "--ta", "Artist2",
                                                "--tl", "Album2", "--ty", "2001", "--tn", "4/9", "--tc", "Note"},
                                1.0);
    std::string both = FixtureDir() + "/tag_both.mp3";
    Bytes bytes = ReadBytes(v2);
    // The values set here differ from those in the version 2 tag (track 3 against 4, year 1987
    // against 2001), so a field taken from the wrong tag is noticed. The tag has to be the last
    // 128 bytes of the file, hence the append.
    Bytes v1 = Id3v1("Title1", 17, 3);
    bytes.insert(bytes.end(), v1.begin(), v1.end());
    WriteBytes(both, bytes);
    Parsed p;
    ReadFile(both, &p);
    ASSERT_TRUE(p.found);
    EXPECT_EQ(W(p.tag.title), u"Title2");
    EXPECT_EQ(W(p.tag.artist), u"Artist2");
    EXPECT_EQ(W(p.tag.album), u"Album2");
    EXPECT_EQ(W(p.tag.comment), u"Note");
    EXPECT_EQ(p.tag.year, 2001);
    EXPECT_EQ(p.tag.track, 4);
    EXPECT_EQ(W(p.tag.genre), u"");  // no genre from version 2

    const std::string only1 = Lame("tag_v1.mp3", {"-b", "64", "--id3v1-only", "--tt", "Old Title", "--tn", "7",
                                                   "--tc", "short comment", "--tg", "Rock", "--ty", "1995"},
                                   1.0);
    Parsed q;
    ReadFile(only1, &q);
    ASSERT_TRUE(q.found);
    EXPECT_EQ(W(q.tag.title), u"Old Title");
    EXPECT_EQ(W(q.tag.comment), u"short comment");
    EXPECT_EQ(q.tag.track, 7);
    EXPECT_EQ(q.tag.year, 1995);
    EXPECT_EQ(W(q.tag.genre), u"Rock");
    EXPECT_EQ(q.picture, nullptr);

    Parsed none;
    ReadFile(Lame("tag_none.mp3", {"-b", "64", "-t"}, 1.0), &none);
    EXPECT_FALSE(none.found);
    Parsed missing;
    // A marker value: a failed read must leave the caller's record as it was, not clear it.
    missing.tag.year = 42;
    ReadFile(FixtureDir() + "/no_such.mp3", &missing);
    EXPECT_FALSE(missing.found);
    EXPECT_EQ(missing.tag.year, 42);  // untouched
}

// Version 2.3 and 2.4 tags with attached pictures as ffmpeg writes them.
TEST(Id3Files, FfmpegPictures) {
    const std::string png = FixtureDir() + "/cover.png";
    ASSERT_EQ(vtest::RunTool({"ffmpeg", "-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i", "color=red:s=16x16",
                              "-frames:v", "1", png}),
              0);
    const Bytes pngBytes = ReadBytes(png);
    for (const char* version : {"3", "4"}) {
        SCOPED_TRACE(version);
        // The video stream is copied, not encoded again, so the picture in the tag must equal the
        // PNG file byte for byte. The stream comment "Cover (front)" is what makes ffmpeg write
        // picture type 3.
        const std::string out = Ffmpeg(std::string("pic_v") + version + ".mp3",
                                       {"-map", "0:a", "-map", "1:v", "-c:a", "libmp3lame", "-b:a", "64k", "-c:v",
                                        "copy", "-id3v2_version", version, "-metadata", "title=Caf\xc3\xa9",
                                        "-metadata", "track=11", "-metadata:s:v", "comment=Cover (front)"},
                                       1.0, 44100, 2, {"-i", png});
        Parsed p;
        ReadFile(out, &p);
        ASSERT_TRUE(p.found);
        EXPECT_EQ(W(p.tag.title), u"Caf\u00e9");
        EXPECT_EQ(p.tag.track, 11);
        EXPECT_EQ(p.format, TagPicturePng);
        EXPECT_EQ(p.Picture(), pngBytes);
    }
}

// The rules for choosing among pictures: a front cover (type 3) beats type 0 in either order, and
// the later of two front covers wins. Other types, MIME names in capitals, empty data and missing
// terminators yield no picture. Formats are 1 PNG, 2 JPEG, 3 BMP, 4 GIF and 0 for none.
TEST(Id3Frames, PictureChoice) {
    const Bytes a = Blob(500, 1), b = Blob(600, 2);
    struct Case {
        const char* name;
        std::vector<Bytes> frames;
        int format;
        Bytes expect;
    } cases[] = {
        {"other then front", {Frame(3, "APIC", Apic("image/png", 0, a)), Frame(3, "APIC", Apic("image/jpeg", 3, b))}, 2, b},
        {"front then other", {Frame(3, "APIC", Apic("image/jpeg", 3, b)), Frame(3, "APIC", Apic("image/png", 0, a))}, 2, b},
        {"two fronts: the later", {Frame(3, "APIC", Apic("image/png", 3, a)), Frame(3, "APIC", Apic("image/gif", 3, b))}, 4, b},
        {"capital MIME", {Frame(3, "APIC", Apic("image/PNG", 3, a))}, 0, {}},
        {"back cover", {Frame(3, "APIC", Apic("image/png", 4, a))}, 0, {}},
        {"bmp", {Frame(3, "APIC", Apic("image/bmp", 0, a))}, 3, a},
        {"no data", {Frame(3, "APIC", Apic("image/png", 3, {}))}, 0, {}},
        {"unterminated MIME", {Frame(3, "APIC", Cat({{0}, Str("image/png")}))}, 0, {}},
        {"unterminated description", {Frame(3, "APIC", Cat({{1}, Str("image/png"), {0, 3, 0xFF, 0xFE, 'a', 0, 'b'}}))}, 0, {}},
        // UTF-16BE description U+0100: a zero byte that is no terminator.
        {"UTF-16BE description", {Frame(3, "APIC", Apic("image/png", 3, a, 2, {0x01, 0x00, 0x00, 0x00}))}, 1, a},
        {"UTF-16 description", {Frame(3, "APIC", Apic("image/png", 3, a, 1, {0xFE, 0xFF, 0x01, 0x00, 0x00, 0x00}))}, 1, a},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Parsed p;
        ParseBytes(Tag(3, c.frames), &p);
        // Holds for the cases without a usable picture too: the tag counts as found even if
        // nothing was taken from it.
        ASSERT_TRUE(p.found);
        EXPECT_EQ(p.format, c.format);
        EXPECT_EQ(p.Picture(), c.expect);
    }
}

// The frame size limit: a 300,000-byte picture in a version 2.4 tag is taken,
// one of 500,000 bytes is skipped and the frames behind it still count.
TEST(Id3Frames, PictureSizeLimit) {
    // The two sizes lie on either side of the 409,600-byte limit. The title comes after the
    // picture in both tags, so it is read only if the parser steps over the picture by its correct
    // size.
    const Bytes small = Blob(300000, 3), big = Blob(500000, 4);
    Parsed p;
    ParseBytes(Tag(4, {Frame(4, "APIC", Apic("image/jpeg", 3, small)), Frame(4, "TIT2", Cat({{0}, Str("After")}))}), &p);
    EXPECT_EQ(p.Picture(), small);
    EXPECT_EQ(W(p.tag.title), u"After");
    Parsed q;
    ParseBytes(Tag(4, {Frame(4, "APIC", Apic("image/jpeg", 3, big)), Frame(4, "TIT2", Cat({{0}, Str("After")}))}), &q);
    EXPECT_EQ(q.picture, nullptr);
    EXPECT_EQ(q.size, 0);
    EXPECT_EQ(W(q.tag.title), u"After");

    // A picture already held is replaced by the new one.
    Parsed r;
    // Allocated with malloc because Parsed and the reader share ownership by that rule.
    r.picture = std::malloc(10);
    r.size = 10;
    ParseBytes(Tag(3, {Frame(3, "APIC", Apic("image/png", 3, Blob(20, 5)))}), &r);
    EXPECT_EQ(r.size, 20);
}

// Writers that size a tag without its last frame: a wanted frame that begins
// inside the declared size is read whole from the file (the audio after it
// is no frame, and ends the frames); one larger than 409,600 bytes is not.
TEST(Id3Frames, AFrameRunningPastTheTagIsReadWholeFromTheFile) {
    // The run of FF bytes stands for audio; it can't be taken for a frame id, which consists of
    // capital letters and digits.
    const Bytes cover = Blob(300000, 9), audio(4000, 0xFF);
    for (const size_t pictureBytes : {cover.size(), size_t(kId3MaxFrameBytes) + 1}) {
        SCOPED_TRACE(pictureBytes);
        const Bytes picture = pictureBytes == cover.size() ? cover : Blob(pictureBytes, 3);
        const Bytes title = Frame(3, "TIT2", Cat({{0}, Str("Whole")}));
        // The file is put together by hand because Tag would declare the full size. The title
        // frame takes 16 bytes, so the declared size is 36 and covers the picture frame's ten-byte
        // header and the first ten bytes of its body.
        const Bytes apic = Frame(3, "APIC", Apic("image/png", 3, picture));
        // The declared size ends 20 bytes into the picture frame.
        const Bytes file = Cat({Str("ID3"), {3, 0, 0}, Synchsafe(uint32_t(title.size() + 20)), title, apic, audio});
        const std::string path = FixtureDir() + "/past_the_tag.mp3";
        WriteBytes(path, file);
        Parsed p;
        ReadFile(path, &p);
        ASSERT_TRUE(p.found);
        EXPECT_EQ(W(p.tag.title), u"Whole");
        // In the second round the picture data alone is 409,601 bytes, so no picture is expected
        // while the title before it still is.
        EXPECT_EQ(p.Picture(), pictureBytes == cover.size() ? cover : Bytes{});
    }
}

TEST(Id3Frames, TextFramesAndNumbers) {
    struct Case {
        const char* name;
        Bytes tag;
        std::u16string title;
        int year, track;
    } cases[] = {
        {"UTF-16 FE FF", Tag(3, {Frame(3, "TIT2", {1, 0xFE, 0xFF, 0, 'B', 0, 'E'})}), u"BE", 0, 0},
        {"UTF-16 FF FE", Tag(3, {Frame(3, "TIT2", {1, 0xFF, 0xFE, 'L', 0, 'E', 0})}), u"LE", 0, 0},
        {"UTF-16BE no mark", Tag(4, {Frame(4, "TIT2", {2, 0, 'X', 0, 'Y'})}), u"XY", 0, 0},
        {"UTF-8", Tag(4, {Frame(4, "TIT2", Cat({{3}, Str("\xc3\xa9t\xc3\xa9")}))}), u"\u00e9t\u00e9", 0, 0},
        {"year kept above 2100", Tag(3, {Frame(3, "TYER", Cat({{0}, Str("2150")}))}), u"", 2150, 0},
        {"track 3/12", Tag(3, {Frame(3, "TRCK", Cat({{0}, Str("3/12")}))}), u"", 0, 3},
        // A frame of 4096 bytes cut off by the end of the data: what is there.
        {"frame past the end", Tag(3, {Cat({Str("TIT2"), {0, 0, 0x10, 0}, {0, 0}, {0, 'x'}})}), u"x", 0, 0},
        {"padding ends the frames", Tag(3, {Bytes(10, 0), Frame(3, "TIT2", Cat({{0}, Str("late")}))}), u"", 0, 0},
        {"encrypted 2.3 frame", Tag(3, {Frame(3, "TIT2", Cat({{0x80}, {0}, Str("secret")}), 0x40)}), u"", 0, 0},
        {"2.3 extended header", Cat({Str("ID3"), {3, 0, 0x40}, Synchsafe(40), {0, 0, 0, 6}, Bytes(6, 0),
                                     Frame(3, "TIT2", Cat({{0}, Str("ext")})), Bytes(10, 0)}),
         u"ext", 0, 0},
        {"whole 2.3 tag unsynchronised", Tag(3, {Frame(3, "TIT2", {0, 'a', 0xFF, 0x00, 'b'})}, 0x80), u"a\u00ffb", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Parsed p;
        // Code page 1252 is named for the unsynchronised case: its FF 00 shrinks to FF, which that
        // page reads as U+00FF. In the extended header case the size 6 doesn't count its own four
        // bytes, so the first frame starts ten bytes in.
        ParseBytes(c.tag, &p, 1252);
        ASSERT_TRUE(p.found);
        EXPECT_EQ(W(p.tag.title), c.title);
        EXPECT_EQ(p.tag.year, c.year);
        EXPECT_EQ(p.tag.track, c.track);
    }
    // Long UTF-16 text: at most 255 bytes of the frame, 127 characters.
    Bytes longText{1, 0xFF, 0xFE};
    for (int i = 0; i < 300; ++i) longText.insert(longText.end(), {'z', 0});
    Parsed p;
    ParseBytes(Tag(3, {Frame(3, "TIT2", longText)}), &p);
    // Of the 127 UTF-16 units that fit, the first is the byte order mark, which leaves 126
    // letters.
    EXPECT_EQ(W(p.tag.title).size(), 126u);
}

TEST(Id3v1Tags, FieldsTrackAndGenres) {
    struct Case {
        uint8_t genre;
        std::u16string name;
    } genres[] = {{0, u"Blues"}, {67, u"Psychadelic"}, {146, u"Jpop"}, {147, u"Synthpop"}, {148, u""}, {255, u""}};
    // Genre 147 is the last in the list; 148 and 255 give an empty name, not a failure. Names are
    // compared letter by letter, so "Psychadelic" must be spelled the same in the table and here.
    for (const Case& c : genres) {
        TagRecord t{};
        ASSERT_TRUE(ParseId3v1Tag(Id3v1("T", c.genre).data(), 128, &t, 0));
        EXPECT_EQ(W(t.genre), c.name) << (int)c.genre;
    }
    TagRecord t{};
    ASSERT_TRUE(ParseId3v1Tag(Id3v1("Title", 0, 7).data(), 128, &t, 0));
    EXPECT_EQ(t.track, 7);
    // The zero at 125 ends the comment after 28 letters and marks the next byte as a track.
    EXPECT_EQ(W(t.comment), std::u16string(28, u'c'));
    EXPECT_EQ(t.year, 1987);
    ASSERT_TRUE(ParseId3v1Tag(Id3v1("Title", 0).data(), 128, &t, 0));
    // The record still holds track 7 from the parse before, so this shows that the field is
    // written even without a track. Byte 125 is a letter here, so the byte after it belongs to the
    // comment.
    EXPECT_EQ(t.track, 0);
    EXPECT_EQ(W(t.comment), std::u16string(30, u'c'));
    // The tag code page decides what 8-bit text means.
    ASSERT_TRUE(ParseId3v1Tag(Id3v1("\xcf\xf0\xe8\xe2\xe5\xf2", 0).data(), 128, &t, 1251));
    EXPECT_EQ(W(t.title), u"\u041f\u0440\u0438\u0432\u0435\u0442");
    Bytes bad = Id3v1("T", 0);
    bad[0] = 'X';
    EXPECT_FALSE(ParseId3v1Tag(bad.data(), 128, &t, 0));

    WCHAR name[64] = u"unchanged";
    EXPECT_EQ(W(GetId3GenreName(147)), u"Synthpop");
    EXPECT_EQ(GetId3GenreName(148), nullptr);
    EXPECT_EQ(GetId3GenreName(-1), nullptr);
    (void)name;
}

// With code page 0, bytes that form valid UTF-8 are read as such and others as Windows-1252.
// Leading zeros are skipped, the next zero ends the text, trailing spaces go and leading ones
// stay. At most 254 characters are kept.
TEST(TagTextTest, EightBitRules) {
    struct Case {
        std::string bytes;
        std::u16string text;
    } cases[] = {
        {std::string(30, ' '), u""},
        {"  word  ", u"  word"},
        {std::string("\0\0lead", 6), u"lead"},
        {std::string("cut\0after", 9), u"cut"},
        {std::string(300, 'x'), std::u16string(254, u'x')},
        {"M\xc3\xbcller Tr\xc3\xa4ume", u"M\u00fcller Tr\u00e4ume"},  // UTF-8 from a desktop tagger
        {"M\xfcller \x80", u"M\u00fcller \u20ac"},                        // Windows-1252
    };
    for (const Case& c : cases) {
        WCHAR field[kTagFieldChars];
        // The field is not initialised, so the function has to write the terminator itself, also
        // for empty text. The length is passed because some inputs contain zeros.
        Tag8BitToWide((const BYTE*)c.bytes.data(), (int)c.bytes.size(), field, 0);
        EXPECT_EQ(W(field), c.text) << c.bytes;
    }
}

// The UTF-8 decoder stays inside its input and writes surrogate pairs for
// characters beyond U+FFFF.
TEST(TagTextTest, Utf8Decoder) {
    struct Case {
        std::string bytes;
        int capacity;
        std::u16string text;
    } cases[] = {
        {"plain", 64, u"plain"},
        {"\xf0\x9f\x8e\xb5 note", 64, u"\U0001F3B5 note"},
        {"ab\xe2\x82", 64, u"ab"},            // cut inside a sequence
        {"a\x80z", 64, u"a"},                  // a continuation byte where a character begins
        {"\xc0\xaf", 64, u""},                 // overlong
        {"abc\xf0\x9f\x8e\xb5", 5, u"abc"},    // no room for the pair: not split
        {"abcdef", 4, u"abc"},
    };
    for (const Case& c : cases) {
        // Exactly the bytes, no terminator behind them.
        char* copy = (char*)std::malloc(c.bytes.size());
        std::memcpy(copy, c.bytes.data(), c.bytes.size());
        // The capacity counts the terminator: of "abcdef" only three letters fit into 4. "abc"
        // plus a surrogate pair needs 6 units, so with 5 the pair is left out whole. The 0x55
        // filling makes a missing terminator visible as extra letters.
        std::vector<WCHAR> out((size_t)c.capacity, 0x55);
        Utf8ToWide(copy, (int)c.bytes.size(), out.data(), c.capacity);
        EXPECT_EQ(W(out.data()), c.text);
        std::free(copy);
    }
}

// Names match in any case and a repeated one replaces the earlier value, so "TITLE=Other" wins
// over "title=Song". An unknown name or an entry without an equals sign changes none of the
// checked fields.
TEST(VorbisComments, MappingIntoTheTag) {
    VorbisCommentRecord r{};
    for (const char* c : {"title=Song", "TITLE=Other", "Artist=Band", "album=LP", "TRACKNUMBER=12/20",
                          "genre=Jazz", "COMMENT=Nice", "DATE=1999", "REPLAYGAIN=1", "noequals"}) {
        AddVorbisComment(&r, c, (int)std::strlen(c));
    }
    std::string longValue = "ARTIST=" + std::string(100, 'a');
    VorbisCommentRecord l{};
    AddVorbisComment(&l, longValue.data(), (int)longValue.size());
    // A value of 100 letters is cut to 63.
    EXPECT_EQ(W(l.artist).size(), 63u);

    TagRecord t{};
    // Set beforehand to show that the mapping leaves the year alone, although the comments contain
    // a DATE.
    t.year = 5;
    VorbisCommentsToTag(r, &t);
    EXPECT_EQ(W(t.title), u"Other");
    EXPECT_EQ(W(t.artist), u"Band");
    EXPECT_EQ(W(t.album), u"LP");
    EXPECT_EQ(W(t.genre), u"Jazz");
    EXPECT_EQ(W(t.comment), u"Nice");
    EXPECT_EQ(t.track, 12);
    EXPECT_EQ(t.year, 5);  // not written
}
