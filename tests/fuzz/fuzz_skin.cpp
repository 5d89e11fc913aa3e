// fuzz_skin.cpp: fuzz target for skins: a description (.vps) or a package
// (.vpz) loaded as the player loads its skin, every screen laid out onto a
// skinned frame on the headless 480 x 640 display with its pictures, and
// painted; the selection and wait variants chosen; and a package unpacked
// whole as the zip library's UnzipToPath does.
//
// Input: byte 0 holds options (bits 0-1: 0 the description file, 1 the
// package file as it is, 2 and 3 a package made of the entries that follow;
// bit 2: Settings\CacheSkin on, so the package's description and pictures
// go through the SkinCache folder; bit 3: the package is also unpacked).
// A made package is a stored zip of entries written as [name length (the
// high bit: the entry is a link)][name][data length, 16 bits little-endian]
// [data], repeated. The skin is named Fuzz; its picture folder holds the
// pictures of the fuzz_images seeds under the names the sample skin uses.
// A skin may write only into SkinCache and the unpacking folder, and each
// skin's fonts and pictures must go when the next one loads. The skin's
// budgets are small here (kPixelBudget, kUnpackBudget), so no input costs a
// full-size decode or a large unpack and the fuzzer keeps its pace; the
// seeds made by make_skin_seeds.py break each budget.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "FuzzSandbox.h"
#include "VellAfx.h"
#include "skincontrols/SkinApp.h"
#include "gdi/Gdi.h"
#include "resources/PlayerStrings.h"
#include "skin/DefaultSkin.h"
#include "skin/SkinFrameWnd.h"
#include "skin/ZipBinding.h"
#include "user/TestDisplay.h"
#include "user/WinShell.h"

namespace {

namespace fs = std::filesystem;

const fuzz::Sandbox g_sandbox({"vellzip.so", "vellimg.so"});

// A few times what the sample skin's pictures need.
constexpr uint64_t kPixelBudget = 256 * 1024;
constexpr uint64_t kUnpackBudget = 1024 * 1024;

fs::path Skins() { return g_sandbox.Root() / "skins"; }
fs::path Unpacked() { return g_sandbox.Root() / "unpacked"; }

// ---- a stored zip of the input's entries ----------------------------------------------------

uint32_t Crc32(const std::string& data) {
    uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char c : data) {
        crc ^= c;
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
    }
    return ~crc;
}

void Put16(std::string& out, uint32_t v) {
    out += char(v & 0xFF);
    out += char((v >> 8) & 0xFF);
}
void Put32(std::string& out, uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

std::string MakePackage(const uint8_t* data, size_t size) {
    std::string local, central;
    int count = 0;
    for (size_t at = 0; at < size && count < 64; ++count) {
        const bool link = data[at] & 0x80;
        const size_t nameLength = data[at] & 0x7F;
        ++at;
        const std::string name(reinterpret_cast<const char*>(data + at), std::min(nameLength, size - at));
        at += name.size();
        size_t length = at + 2 <= size ? size_t(data[at] | data[at + 1] << 8) : 0;
        at = std::min(at + 2, size);
        const std::string body(reinterpret_cast<const char*>(data + at), std::min(length, size - at));
        at += body.size();
        const uint32_t crc = Crc32(body), offset = uint32_t(local.size());
        Put32(local, 0x04034b50);
        for (uint32_t v : {20u, 0u, 0u, 0u, 0x21u}) Put16(local, v);  // version, flags, stored, time, date
        Put32(local, crc);
        Put32(local, uint32_t(body.size()));
        Put32(local, uint32_t(body.size()));
        Put16(local, uint32_t(name.size()));
        Put16(local, 0);
        local += name + body;
        Put32(central, 0x02014b50);
        for (uint32_t v : {3u << 8 | 20u, 20u, 0u, 0u, 0u, 0x21u}) Put16(central, v);  // made on Unix
        Put32(central, crc);
        Put32(central, uint32_t(body.size()));
        Put32(central, uint32_t(body.size()));
        for (uint32_t v : {uint32_t(name.size()), 0u, 0u, 0u, 0u}) Put16(central, v);
        Put32(central, (link ? 0120777u : 0100644u) << 16);
        Put32(central, offset);
        central += name;
    }
    std::string zip = local + central;
    Put32(zip, 0x06054b50);
    for (uint32_t v : {0u, 0u, uint32_t(count), uint32_t(count)}) Put16(zip, v);
    Put32(zip, uint32_t(central.size()));
    Put32(zip, uint32_t(local.size()));
    Put16(zip, 0);
    return zip;
}

// ---- the frame and its pictures -----------------------------------------------------------------

// The sample skin's picture names, each given the fuzz_images seed of its kind.
void InstallPictures() {
    const fs::path seeds = fs::path(VELL_SOURCE_DIR) / "tests/fuzz/corpus/fuzz_images";
    const std::pair<const char*, const char*> pictures[] = {
        {"back.jpg", "j.jpg"},         {"btn.png", "p.png"},          {"btn_p.png", "i.png"},
        {"btn_d.png", "p.png"},        {"play.png", "p.png"},         {"play_p.png", "p.png"},
        {"play_d.png", "i.png"},       {"pause.png", "a.png"},        {"pause_p.png", "a.png"},
        {"pause_d.png", "a.png"},      {"slider_back.bmp", "b.bmp"},  {"slider_prog.bmp", "b8.bmp"},
        {"thumb.gif", "g.gif"},        {"thumb_p.gif", "g.gif"},      {"thumb_d.gif", "g.gif"},
        {"list.gif", "g.gif"},         {"up.png", "i.png"},           {"up_p.png", "p.png"},
        {"down.png", "i.png"},         {"down_p.png", "p.png"},       {"cover.png", "a.png"},
        {"selback.png", "p.png"},      {"title.png", "i.png"},        {"wait.png", "p.png"},
        {"logo.tga", "huge.png"},      {"progressive.jpg", "progressive.jpg"},
    };
    for (const auto& [name, seed] : pictures) {
        std::ifstream in(seeds / seed, std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        if (bytes.empty()) std::abort();
        fuzz::Sandbox::Write(Skins() / "Fuzz" / name, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    }
}

// The drawing objects alive: bitmaps apart, since a control may keep a
// buffer of its own once it has been drawn (one per control at most).
struct LiveObjects {
    int bitmaps = vell::LiveGdiObjectCount(OBJ_BITMAP);
    int dcs = vell::LiveGdiObjectCount(OBJ_DC);
    int others = vell::LiveGdiObjectCount(OBJ_FONT) + vell::LiveGdiObjectCount(OBJ_BRUSH) +
                 vell::LiveGdiObjectCount(OBJ_PEN) + vell::LiveGdiObjectCount(OBJ_REGION);
};
constexpr int kControls = SKIN_BUTTON_COUNT + SKIN_LABEL_COUNT + SKIN_SLIDER_COUNT + 2;

struct Fixture {
    CSkinApp* app;
    CSkinFrameWnd* frame;
    // What lives with the built-in skin laid out.
    LiveObjects baseline;
};

void LayOut(CSkinFrameWnd& frame, int screen, bool paint) {
    frame.m_currentScreen = BYTE(screen);
    frame.m_skin.BuildScreenLayout(screen);
    if (!paint) return;
    frame.Invalidate(FALSE);
    frame.UpdateWindow();
}

Fixture& Setup() {
    static Fixture fixture = [] {
        if (!vell::test::SetScreen(480, 640, 192)) std::abort();
        RegisterPlayerStrings();
        LoadLanguage();
        auto* app = new CSkinApp(u"fuzz");
        app->m_skinsPath = CString(vell::FromUtf8(Skins().string()));
        app->m_skinName = u"Fuzz";
        app->GetSkinImages().SetBudgets(kPixelBudget, kUnpackBudget);
        InstallPictures();
        // Kept bound for the whole run: a library unloaded under the fuzzer loses its coverage counters.
        if (!LoadLibrary(u"vellzip.dll") || !LoadLibrary(u"vellimg.dll")) std::abort();
        auto* frame = new CSkinFrameWnd;
        if (!frame->Create(nullptr, u"fuzz", WS_POPUP | WS_VISIBLE, CRect(0, 0, 480, 640))) std::abort();
        app->m_pMainWnd = frame;
        frame->UpdateScreenMetrics();
        frame->LoadSkin(DEFAULT_SKIN_NAME);
        LayOut(*frame, 1, true);
        frame->LoadSkin(DEFAULT_SKIN_NAME);
        LayOut(*frame, 1, false);
        return Fixture{app, frame, LiveObjects()};
    }();
    return fixture;
}

// Nothing but the inputs, the pictures, SkinCache and the unpacked package.
void CheckPlaces(CSkinApp& app) {
    const fs::path root = g_sandbox.Root();
    auto relative = [&](const fs::path& p) { return p.lexically_relative(root).generic_string(); };
    auto folder = [&](const CString& f) { return relative(vell::ToUtf8(f.Str())); };
    const std::string cache = folder(app.GetSkinCacheFolder());
    const std::set<std::string> fixed{"home",  "program", "program/vellzip.so", "program/vellimg.so",
                                      folder(app.GetPreCopyFolder()), cache,     "skins", "skins/Fuzz.vps",
                                      "skins/Fuzz.vpz", "skins/Fuzz", "unpacked"};
    auto within = [](const std::string& p, const std::string& f) { return p.compare(0, f.size() + 1, f + "/") == 0; };
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(root)) {
        const std::string p = relative(e.path());
        if (fixed.count(p) || within(p, "home") || within(p, cache) || within(p, "unpacked") ||
            e.path().parent_path() == Skins() / "Fuzz")
            continue;
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    Fixture& f = Setup();
    CSkinFrameWnd& frame = *f.frame;
    const uint8_t options = data[0];
    std::error_code ec;
    fs::remove(Skins() / "Fuzz.vps", ec);
    fs::remove(Skins() / "Fuzz.vpz", ec);
    fs::remove_all(Unpacked(), ec);
    fs::remove_all(vell::ToUtf8(f.app->GetPreCopyFolder().Str()), ec);

    const std::string package = (options & 3) >= 2 ? MakePackage(data + 1, size - 1) : std::string();
    if ((options & 3) == 0)
        fuzz::Sandbox::Write(Skins() / "Fuzz.vps", data + 1, size - 1);
    else if ((options & 3) == 1)
        fuzz::Sandbox::Write(Skins() / "Fuzz.vpz", data + 1, size - 1);
    else
        fuzz::Sandbox::Write(Skins() / "Fuzz.vpz", reinterpret_cast<const uint8_t*>(package.data()), package.size());
    f.app->m_cacheSkin = (options & 4) != 0;

    frame.LoadSkin(u"Fuzz");
    const int screens = frame.m_skin.GetScreenCount();
    if (screens < 1 || screens > SKIN_MAX_SCREENS) std::abort();
    // Painting costs most: the first screen is painted, the others only laid out.
    for (int screen = 1; screen <= screens && screen <= 6; ++screen) LayOut(frame, screen, screen == 1);
    if (frame.m_skin.GetVariants(SKIN_ALARM_SCREEN)) LayOut(frame, SKIN_ALARM_SCREEN, false);
    frame.m_skin.FindSelectionScreen();
    frame.m_skin.FindWaitScreen();

    if ((options & 8) && (options & 3)) {
        CZipBinding zip;
        zip.Load(u"vellzip.dll", FALSE);
        if (!zip.UnzipToPath) std::abort();
        zip.UnzipToPath(CString(vell::FromUtf8((Skins() / "Fuzz.vpz").string())),
                        CString(vell::FromUtf8(Unpacked().string())));
        zip.Free();
    }
    CheckPlaces(*f.app);

    frame.LoadSkin(DEFAULT_SKIN_NAME);
    LayOut(frame, 1, false);
    // A skin's fonts and pictures are gone once the built-in skin is back.
    const LiveObjects now;
    if (now.dcs != f.baseline.dcs || now.others != f.baseline.others || now.bitmaps > f.baseline.bitmaps + kControls)
        std::abort();
    return 0;
}
