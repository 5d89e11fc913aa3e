// The picture loaders and CSkinBitmap: files, packages and memory, natural
// and given sizes, alpha pictures, copies for another device context, and
// the image library's binding with its messages.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "SkinFixtures.h"
#include "controls/MessageBox.h"
#include "skin/ImageBinding.h"
#include "skin/ImageLoaders.h"
#include "skin/SkinBitmap.h"
#include "user/WinUser.h"

using ttest::W;
namespace fs = std::filesystem;

namespace {

// A 30 x 20 memory surface filled with one colour.
class Canvas {
public:
    explicit Canvas(COLORREF fill) {
        dc = CreateCompatibleDC(nullptr);
        bitmap = CreateCompatibleBitmap(dc, 30, 20);
        // The previous bitmap is kept because the destructor has to select it back before this one
        // can be deleted.
        old = SelectObject(dc, bitmap);
        HBRUSH brush = CreateSolidBrush(fill);
        // Right and bottom are exclusive, so this covers x 0 to 29 and y 0 to 19, the whole
        // surface.
        const RECT all{0, 0, 30, 20};
        FillRect(dc, &all, brush);
        DeleteObject(brush);
    }
    // The order matters: GDI does not delete a bitmap that is still selected into a device
    // context, so the old one goes back in first and the context goes last.
    ~Canvas() {
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
    HDC dc;

private:
    HBITMAP bitmap;
    HGDIOBJ old;
};

// Takes null, so a test can hand over a picture whose load failed. Destroy has to come before
// delete, as the object is gone afterwards.
void Delete(CSkinBitmap* b) {
    if (!b) return;
    b->Destroy();
    delete b;
}

class SkinImages : public ::testing::Test {
protected:
    void SetUp() override { sample = stest::SampleSkins() + "/Sample"; }
    std::string Pic(const char* file) const { return sample + "/" + file; }
    stest::ScopedProgramFolder program;
    std::string sample;
};

TEST_F(SkinImages, FilesInTheirSizesAndKinds) {
    // A width and height of -1 ask for the picture's own size, here 50 x 40.
    CSkinBitmap* natural = LoadImageFile(W(Pic("btn.png")), nullptr, RGB(255, 0, 255), -1, -1);
    ASSERT_NE(natural, nullptr);
    EXPECT_EQ(natural->m_width, 50);
    EXPECT_EQ(natural->m_height, 40);
    EXPECT_NE(natural->m_hBitmap, nullptr);
    {
        // Keyed: the magenta corner leaves the canvas as it was.
        Canvas canvas(RGB(1, 2, 3));
        // The 50 x 40 picture fills x 0 to 24 and y 0 to 19. Point (1,1) comes from the keyed
        // corner, (20,15) from about (40,30) in the picture, and (28,15) lies right of it and must
        // stay untouched.
        natural->Draw(canvas.dc, 0, 0, 25, 20);  // half size
        EXPECT_EQ(GetPixel(canvas.dc, 1, 1), RGB(1, 2, 3));
        EXPECT_EQ(GetPixel(canvas.dc, 20, 15), RGB(0x30, 0x60, 0xC0));
        EXPECT_EQ(GetPixel(canvas.dc, 28, 15), RGB(1, 2, 3));
    }
    CSkinBitmap* sized = LoadImageFile(W(Pic("back.jpg")), nullptr, SKIN_COLOR_NONE, 24, 10);
    ASSERT_NE(sized, nullptr);
    EXPECT_EQ(sized->m_width, 24);
    EXPECT_EQ(sized->m_height, 10);

    // The 5 x 5 asked for is ignored for SKIN_COLOR_ALPHA, and the picture is held in
    // m_hAlphaImage instead of m_hBitmap. Code that uses m_hBitmap directly would find null here.
    CSkinBitmap* alpha = LoadImageFile(W(Pic("cover.png")), nullptr, SKIN_COLOR_ALPHA, 5, 5);
    ASSERT_NE(alpha, nullptr);
    EXPECT_EQ(alpha->m_hBitmap, nullptr);
    EXPECT_NE(alpha->m_hAlphaImage, nullptr);
    EXPECT_EQ(alpha->m_width, 32) << "an alpha picture keeps its own size";
    {
        Canvas canvas(RGB(200, 0, 0));
        alpha->Draw(canvas.dc, 0, 0, 30, 20);
        // Half of the canvas's red 200 remains, which makes 100; the tolerance of 2 allows for
        // rounding in the blend.
        const COLORREF c = GetPixel(canvas.dc, 10, 10);  // half green over red
        EXPECT_NEAR(GetRValue(c), 100, 2);
        EXPECT_NEAR(GetGValue(c), 100, 2);
    }
    // An empty name, a bare folder and an ending that is no picture type all return null.
    EXPECT_EQ(LoadImageFile(u"", nullptr, SKIN_COLOR_NONE, -1, -1), nullptr);
    EXPECT_EQ(LoadImageFile(W(sample + "/"), nullptr, SKIN_COLOR_NONE, -1, -1), nullptr);
    EXPECT_EQ(LoadImageFile(W(Pic("logo.tga")), nullptr, SKIN_COLOR_NONE, -1, -1), nullptr);
    for (CSkinBitmap* b : {natural, sized, alpha}) Delete(b);
}

TEST_F(SkinImages, PackagesAndMemory) {
    const std::string package = stest::SampleSkins() + "/Sample.vpz";
    // A backslash in the entry name works as the separator, like the slash in the calls below.
    CSkinBitmap* fromZip = LoadImageFromZip(W(package), u"Sample\\thumb.gif", nullptr, SKIN_COLOR_NONE, -1, -1);
    ASSERT_NE(fromZip, nullptr);
    EXPECT_EQ(fromZip->m_width, 12);
    EXPECT_EQ(LoadImageFromZip(W(package), u"Sample/logo.tga", nullptr, SKIN_COLOR_NONE, -1, -1), nullptr);
    EXPECT_EQ(LoadImageFromZip(W(package + "x"), u"Sample/btn.png", nullptr, SKIN_COLOR_NONE, -1, -1), nullptr);

    const std::string bytes = vtest::ReadWholeFile(Pic("cover.png"));
    // Bytes in memory have no file name, so the caller passes the type; PictureTypeOf takes it
    // from the ending in any letter case.
    CSkinBitmap* fromMemory =
        LoadImageFromMemory(bytes.data(), bytes.size(), PictureTypeOf(u"x.PNG"), nullptr, SKIN_COLOR_ALPHA, -1, -1);
    ASSERT_NE(fromMemory, nullptr);
    EXPECT_EQ(fromMemory->m_width, 32);
    EXPECT_EQ(LoadImageFromMemory(bytes.data(), 0, 1, nullptr, SKIN_COLOR_NONE, -1, -1), nullptr);
    EXPECT_EQ(LoadImageFromMemory(nullptr, 10, 1, nullptr, SKIN_COLOR_NONE, -1, -1), nullptr);
    EXPECT_EQ(PictureTypeOf(u"a.jpg"), 2);
    EXPECT_EQ(PictureTypeOf(u"a.Bmp"), 3);
    EXPECT_EQ(PictureTypeOf(u"a.gif"), 4);
    // Only the ending .jpg stands for that type; .jpeg gives 0, no type.
    EXPECT_EQ(PictureTypeOf(u"a.jpeg"), 0);
    for (CSkinBitmap* b : {fromZip, fromMemory}) Delete(b);
}

// A copy stands alone: the original can go, and the copy draws the same.
TEST_F(SkinImages, CopiesForAnotherDeviceContext) {
    // One round for a keyed picture and one for an alpha picture, since the two are held in
    // different handles and a copy has to duplicate the right one.
    for (COLORREF colour : {RGB(255, 0, 255), SKIN_COLOR_ALPHA}) {
        SCOPED_TRACE(colour);
        CSkinBitmap* original = LoadImageFile(W(Pic(colour == SKIN_COLOR_ALPHA ? "cover.png" : "btn.png")), nullptr,
                                              colour, -1, -1);
        ASSERT_NE(original, nullptr);
        Canvas expected(RGB(9, 9, 9));
        // The original is drawn before it is deleted; this canvas is the only record the copy can
        // be compared with.
        original->Draw(expected.dc, 0, 0, 30, 20);
        CSkinBitmap* copy = original->CopyForDC(nullptr);
        Delete(original);
        ASSERT_TRUE(copy->m_valid);
        EXPECT_EQ(copy->m_transparentColor, colour);
        // The same fill as the expected canvas, because transparent parts show the background and
        // would differ over another colour.
        Canvas got(RGB(9, 9, 9));
        copy->Draw(got.dc, 0, 0, 30, 20);
        for (int y = 0; y < 20; y += 3)
            for (int x = 0; x < 30; x += 3) EXPECT_EQ(GetPixel(got.dc, x, y), GetPixel(expected.dc, x, y));
        Delete(copy);
    }
    CSkinBitmap invalid;
    // Copying an invalid picture still returns an object, not null, so callers have to test
    // m_valid and delete the copy all the same.
    CSkinBitmap* copy = invalid.CopyForDC(nullptr);
    EXPECT_FALSE(copy->m_valid);
    Delete(copy);
}

// Message boxes shown while f runs are answered at once; their captions are returned.
std::vector<CString> AnswerBoxes(const std::function<void()>& f) {
    // A timer callback is a plain function pointer, so the lambda cannot capture and reaches the
    // local vector through this static. Calls must therefore not be nested: an inner one would
    // redirect the outer one's captions.
    static std::vector<CString>* seen;
    std::vector<CString> captions;
    seen = &captions;
    // A message box keeps f waiting, but its own message loop still dispatches timers, so the
    // callback runs while the box is open. With no window given, SetTimer chooses the id, which
    // KillTimer needs later.
    const UINT_PTR timer = SetTimer(nullptr, 0, 5, [](HWND, UINT, UINT_PTR, DWORD) {
        if (HWND box = FindWindow(vell::MessageBoxClassName(), nullptr)) {
            WCHAR caption[64] = {};
            GetWindowText(box, caption, 64);
            seen->push_back(caption);
            // Posted rather than sent, so the callback returns before the box handles its OK.
            PostMessage(box, WM_COMMAND, IDOK, 0);
        }
    });
    f();
    // The timer has to stop before captions goes out of scope, or a later tick would write through
    // a dangling pointer.
    KillTimer(nullptr, timer);
    return captions;
}

TEST_F(SkinImages, BindingTellsWhatIsMissing) {
    // No library in the program folder: one message, every export null.
    fs::remove(program.Dir() + "/vellimg.so");
    // Binding fails as a whole only when the library cannot be loaded; the missing exports further
    // down still give TRUE.
    std::vector<CString> boxes = AnswerBoxes([] { EXPECT_FALSE(BindImageLibrary()); });
    EXPECT_EQ(boxes, std::vector<CString>{CString(u"Error")});
    EXPECT_FALSE(IsImageLibraryBound());
    EXPECT_EQ(GetImageLibrary().LoadImg, nullptr);
    // A loader binds for its call: told again, nothing loaded.
    boxes = AnswerBoxes([&] { EXPECT_EQ(LoadImageFile(W(Pic("btn.png")), nullptr, SKIN_COLOR_NONE, -1, -1), nullptr); });
    EXPECT_EQ(boxes.size(), 1u);

    // A library with two of the eleven exports: one message for each missing one.
    fs::create_symlink(std::string(VELL_TEST_STUB_DIR) + "/vellimg.so", program.Dir() + "/vellimg.so");
    boxes = AnswerBoxes([] { EXPECT_TRUE(BindImageLibrary()); });
    // Eleven exports less the two present make nine boxes.
    EXPECT_EQ(boxes.size(), 9u);
    // A bound library can still have null entries, so IsImageLibraryBound alone does not make a
    // particular export callable.
    const ImageLibraryExports e = GetImageLibrary();
    EXPECT_NE(e.LoadImg, nullptr);
    EXPECT_NE(e.DrawCxImage, nullptr);
    EXPECT_EQ(e.LoadCxImage, nullptr);
    // Unbound before the file is exchanged, so that the next bind loads the new library instead of
    // staying with the stub.
    UnbindImageLibrary();
    EXPECT_FALSE(IsImageLibraryBound());

    // The real library: bound without a word.
    fs::remove(program.Dir() + "/vellimg.so");
    // create_symlink fails when the name already exists, which is why the stub's link is removed
    // first.
    fs::create_symlink(std::string(VELL_BIN_DIR) + "/vellimg.so", program.Dir() + "/vellimg.so");
    boxes = AnswerBoxes([] { EXPECT_TRUE(BindImageLibrary()); });
    EXPECT_TRUE(boxes.empty());
    EXPECT_NE(GetImageLibrary().CopyCxImage, nullptr);
    // The binding is shared by the whole process, so it is released here and not left to the tests
    // that follow.
    UnbindImageLibrary();
}

}  // namespace
