// The keys of a screen's controls: fall-backs through the alt keys and
// [Default], image lists, texts with their language forms, the slot kinds and
// the substitutions Pause, Directories, OpenText and TrackPathFile.
#include <gtest/gtest.h>

#include <string>

#include "SkinFixtures.h"
#include "gdi/Gdi.h"
#include "skin/Skin.h"
#include "text/IniMap.h"

using ttest::W;

namespace {

// Screen 1's first variant with its controls read.
CSkinScreen* Controls(CSkin& skin, const std::string& text, LPCTSTR name = u"T") {
    // Load finds the screens, and ReadScreenControls then fills in the controls of one variant.
    // The result comes from the skin's own list, so tests do not delete it and fetch it again
    // after another Load. A text without screens gives null.
    skin.Load(W(text), name, nullptr);
    if (skin.GetScreenCount() < 1) return nullptr;
    auto* screen = static_cast<CSkinScreen*>(skin.GetVariants(1)->GetAt(0));
    skin.ReadScreenControls(screen);
    return screen;
}

TEST(SkinKeys, ColoursFallBackThroughAltKeysAndDefault) {
    CSkin skin;
    // [Default] appears twice on purpose: the second one does not hide the BtnBack, PlayBack and
    // LabelText of the first.
    CSkinScreen* s = Controls(skin,
                              "[Default]\nBtnBack=112233\nPlayBack=AAAAAA\nLabelText=0,0,255\n"
                              "[Screen1]\nPlayPos=0,0,10,10\nStopPos=10,0,10,10\nStopBack=445566\nOpenPos=20,0,10,10\n"
                              "[Screen2]\n"
                              "ClockPos=0,20,10,10\n"
                              "[Default]\nScreens=2\n");
    ASSERT_NE(s, nullptr);
    // The section's own StopBack wins over the BtnBack of [Default].
    EXPECT_EQ(s->m_buttons[SkinBtnStop].back, RGB(0x44, 0x55, 0x66));
    EXPECT_EQ(s->m_buttons[36].back, RGB(0x11, 0x22, 0x33)) << "Open: BtnBack of [Default]";
    EXPECT_EQ(s->m_buttons[SkinBtnPlay].back, RGB(0xAA, 0xAA, 0xAA)) << "[Default] PlayBack before [Default] BtnBack";
    // No border key is given anywhere, so the built-in colour applies, and the pressed text in
    // turn takes the border's colour.
    EXPECT_EQ(s->m_buttons[SkinBtnStop].border, RGB(0xDD, 0xDD, 0x00));
    EXPECT_EQ(s->m_buttons[SkinBtnStop].textPressed, s->m_buttons[SkinBtnStop].border);
    // A control exists only if its position key does; there is no PrevPos.
    EXPECT_FALSE(s->m_buttons[SkinBtnPrev].present);

    auto* two = static_cast<CSkinScreen*>(skin.GetVariants(2)->GetAt(0));
    skin.ReadScreenControls(two);
    EXPECT_TRUE(two->m_labels[12].present) << "Clock";
    // LabelText is written as the decimal triple 0,0,255, while the button colours are six hex
    // digits; both forms are read.
    EXPECT_EQ(two->m_labels[12].textColor, RGB(0, 0, 255));
    EXPECT_EQ(two->m_labels[12].back, RGB(0, 0, 0x44));
    EXPECT_EQ(two->m_labels[12].border, INI_COLOR_TRANSPARENT);

    // The section's alt key comes before [Default]'s own key.
    s = Controls(skin, "[Default]\nPlayBack=AAAAAA\n[Screen1]\nBtnBack=BBBBBB\nPlayPos=0,0,10,10\n");
    // With the checks above this gives the whole order: own key in the section, alt key in the
    // section, own key in [Default], alt key in [Default]. Play has no PlayBack in Screen1, so
    // BtnBack there, BBBBBB, beats AAAAAA.
    EXPECT_EQ(s->m_buttons[SkinBtnPlay].back, RGB(0xBB, 0xBB, 0xBB));
}

TEST(SkinKeys, ImageListsNeedTheirCounts) {
    CSkin skin;
    CSkinScreen* s = Controls(skin,
                              "[Screen1]\nImageDir=pics\nPlayPos=0,0,10,10\nPlayImg=a.png,b.png\n"
                              "PrevPos=0,0,10,10\nPrevImg= a.png , b.png ,c.png\n"
                              "PositionPos=0,0,10,10\nPositionImg=back.bmp,prog.bmp\n"
                              "VolumePos=0,0,10,10\nVolumeImg=back.bmp\n"
                              "PreampPos=0,0,10,10\nPreampImg=b,p,t,tp,td,extra\n"
                              "PlaylistPos=0,0,10,10\nScrollArrowUpImg=u.png,up.png\nScrollArrowDownImg=d.png\n"
                              "ChangerPMImg=1,2,3\nDirNextFileImg=1,2\n");
    ASSERT_NE(s, nullptr);
    // A button needs three names; with two the whole set is dropped, not just the missing picture.
    EXPECT_TRUE(s->m_buttons[SkinBtnPlay].images.normal.IsEmpty());
    // Blanks around the names are trimmed before ImageDir is put in front: " a.png " becomes
    // pics/a.png.
    EXPECT_EQ(s->m_buttons[SkinBtnPrev].images.normal, CString(u"pics/a.png"));
    EXPECT_EQ(s->m_buttons[SkinBtnPrev].images.pressed, CString(u"pics/b.png"));
    EXPECT_EQ(s->m_buttons[SkinBtnPrev].images.disabled, CString(u"pics/c.png"));
    EXPECT_EQ(s->m_sliders[SkinSldPosition].images[0], CString(u"pics/back.bmp"));
    EXPECT_EQ(s->m_sliders[SkinSldPosition].images[1], CString(u"pics/prog.bmp"));
    // Position is content with two names, and the places after them stay empty.
    EXPECT_TRUE(s->m_sliders[SkinSldPosition].images[2].IsEmpty());
    EXPECT_TRUE(s->m_sliders[SkinSldVolume].images[0].IsEmpty()) << "one name is not enough";
    // Preamp takes five names, so td is the last one used and the sixth is ignored.
    EXPECT_EQ(s->m_sliders[SkinSldPreamp].images[4], CString(u"pics/td"));
    // Both arrows share one array: the up arrow's pair lies at 0 and 1, and the down arrow's
    // begins at 2.
    EXPECT_EQ(s->m_list.scrollImages[1], CString(u"pics/up.png"));
    EXPECT_TRUE(s->m_list.scrollImages[2].IsEmpty()) << "an arrow without a comma has no images";
    // These sets follow the button rule: three names fill ChangerPMImg, two leave the other set
    // empty.
    EXPECT_EQ(s->m_altImages[0].disabled, CString(u"pics/3"));
    EXPECT_TRUE(s->m_altImages[8].normal.IsEmpty());

    // A package's images lie inside it.
    skin.Load(W("[Screen1]\nBackImg=b.png\n"), u"Pkg", u"Pkg.vpz");
    auto* p = static_cast<CSkinScreen*>(skin.GetVariants(1)->GetAt(0));
    skin.ReadScreenControls(p);
    EXPECT_EQ(p->m_backImage, CString(u"Pkg.vpz/Pkg/b.png"));
}

TEST(SkinKeys, ButtonTextsAndSlotKinds) {
    // Built-in texts depend on the language, so it is fixed to English before the skin is read.
    stest::ScopedProgramFolder english("en");
    CSkin skin;
    CSkinScreen* s = Controls(skin,
                              "[Screen1]\nPlayDirPos=0,0,10,10\nSettingsPos=0,0,10,10\nSettingsLabel=Line1\\Line2\n"
                              "ExitPos=0,0,10,10\nStopPos=0,0,10,10\nStopLabel=Halt\nShufflePos=0,0,10,10\n"
                              "ShuffleLabel=ignored\nPlayPos=0,0,10,10\nPlayLabel=ignored\nUpPos=0,0,10,10\n"
                              "BtnSymbolFont=2\nUpAlign=right\nExitAlign=left\nPlayDirAlign=whatever\n");
    ASSERT_NE(s, nullptr);
    const SkinButtonInfo* b = s->m_buttons;
    // PlayDir has a position but no label, so the slot's built-in text is used.
    EXPECT_EQ(b[SkinBtnPlayDir].text, CString(u"Open")) << "built-in text 1165";
    EXPECT_EQ(b[SkinBtnPlayDir].symbol, 0);
    EXPECT_EQ(b[SkinBtnPlayDir].font, 2);
    // The C++ literal's double backslash is a single one in the skin text.
    EXPECT_EQ(b[15].text, CString(u"Line1\nLine2")) << "Settings: a backslash breaks the line";
    EXPECT_EQ(b[14].symbol, 15) << "Exit: symbol 15";
    EXPECT_TRUE(b[14].text.IsEmpty());
    EXPECT_EQ(b[14].font, 2) << "a symbol button's font: BtnSymbolFont";
    EXPECT_EQ(b[SkinBtnStop].text, CString(u"Halt"));
    // Stop is a symbol slot by default, as the Pause test below shows with symbol 1; StopLabel
    // turns that into 0.
    EXPECT_EQ(b[SkinBtnStop].symbol, 0) << "a text makes the symbol slot a text button";
    EXPECT_EQ(b[SkinBtnShuffle].text, CString()) << "no text keys for a no-text slot";
    EXPECT_EQ(b[SkinBtnPlay].text, CString());
    // Neither text nor symbol: such a slot keeps SKIN_SYMBOL_UNSET, which is distinct from the 0
    // of a text button.
    EXPECT_EQ(b[SkinBtnPlay].symbol, SKIN_SYMBOL_UNSET);
    EXPECT_EQ(b[26].symbol, 10) << "Up";
    EXPECT_EQ(b[26].align, SkinAlignRight);
    EXPECT_EQ(b[14].align, SkinAlignLeft);
    EXPECT_EQ(b[SkinBtnPlayDir].align, SkinAlignLeft) << "anything else is left";
    // Without an align key the text is centred, unlike an unknown value, which gives left.
    EXPECT_EQ(b[SkinBtnStop].align, SkinAlignCenter);
}

TEST(SkinKeys, SubstitutedSlots) {
    CSkin skin;
    CSkinScreen* s = Controls(skin,
                              "[Screen1]\nStopPos=1,1,10,10\nStopImg=s1,s2,s3\nPausePos=2,2,20,20\nPauseImg=p1,p2,p3\n"
                              "PausedImg=q1,q2,q3\nFavoritesPos=3,3,10,10\nDirectoriesPos=4,4,10,10\n"
                              "PlayDirPos=5,5,10,10\nTrackCombinationPos=6,6,10,10\nTrackPathFilePos=7,7,10,10\n");
    ASSERT_NE(s, nullptr);
    // Positions are written as x, y, width, height, so 2,2,20,20 becomes the rectangle 2,2,22,22.
    const RECT pause{2, 2, 22, 22}, directories{4, 4, 14, 14}, pathFile{7, 7, 17, 17}, playDir{5, 5, 15, 15};
    // Given PausePos, the Stop slot takes Pause's place and pictures, and StopPos and StopImg are
    // dropped.
    EXPECT_TRUE(EqualRect(&s->m_buttons[SkinBtnStop].rect, &pause));
    // The folder is T, the name Controls gives the skin, since the text has no ImageDir.
    EXPECT_EQ(s->m_buttons[SkinBtnStop].images.normal, CString(u"T/p1"));
    EXPECT_EQ(s->m_buttons[SkinBtnStop].symbol, 1) << "the Stop slot's symbol";
    EXPECT_TRUE(s->m_altImages[3].normal.IsEmpty()) << "Pause and Paused sets are not read";
    EXPECT_TRUE(s->m_altImages[4].normal.IsEmpty());
    // DirectoriesPos replaces FavoritesPos in the same slot when both are given.
    EXPECT_TRUE(EqualRect(&s->m_buttons[SkinBtnFavorites].rect, &directories));
    EXPECT_TRUE(EqualRect(&s->m_buttons[SkinBtnPlayDir].rect, &playDir)) << "no OpenTextPos: PlayDir itself";
    // TrackPathFile likewise takes over the TrackCombination label.
    EXPECT_TRUE(EqualRect(&s->m_labels[SkinLblTrackCombination].rect, &pathFile));
}

TEST(SkinKeys, LanguageFormsOfTexts) {
    // The folder object sets German for as long as it lives, so it has to outlast every lookup
    // below.
    stest::ScopedProgramFolder german("de");
    CSkin skin;
    skin.Load(W("[Default]\nScreens=4\n[Screen1]\nName=Main\nName_de=Haupt\n[Screen2]\nName=Main\n"
                "[Screen3]\nName=Other\n[Screen4]\nNextTrackPrefix=Next\nTrackYearLabel=Year\n"
                "TrackYearLabel_de=Jahr\nNextScreenPos=0,0,10,10\nNextScreenLabel=Next\n"
                "PrevScreenPos=0,0,10,10\nBtnLabel_de=Alle\nTrackCombinationLabel=Next\n"),
              u"Sample", nullptr);
    // An assertion, because the fourth screen's variants are fetched below.
    ASSERT_EQ(skin.GetScreenCount(), 4);
    EXPECT_EQ(skin.GetScreenName(1), CString(u"Haupt")) << "Name_de first";
    EXPECT_EQ(skin.GetScreenName(2), CString(u"Hauptbildschirm")) << "then Name through skins_de.lng";
    EXPECT_EQ(skin.GetScreenName(3), CString(u"Other")) << "then Name itself";
    EXPECT_EQ(skin.GetScreenName(4), CString(u"screen4")) << "then the section";
    auto* s = static_cast<CSkinScreen*>(skin.GetVariants(4)->GetAt(0));
    skin.ReadScreenControls(s);
    // NextTrackPrefix has no _de form, so its value Next is looked up in the language file.
    EXPECT_EQ(s->m_nextTrackPrefix, CString(u"Weiter"));
    EXPECT_EQ(s->m_trackYearLabel, CString(u"Jahr"));
    EXPECT_EQ(s->m_trackCombinationLabel, CString(u"Next")) << "never translated by the file";
    // The language form is tried along all keys before any plain one. NextScreen's own label is
    // Next, yet the alt key's BtnLabel_de wins.
    EXPECT_EQ(s->m_buttons[SkinBtnNextScreen].text, CString(u"Alle")) << "BtnLabel_de before NextScreenLabel";
    // PrevScreen has no label of its own and reaches the same alt key.
    EXPECT_EQ(s->m_buttons[SkinBtnPrevScreen].text, CString(u"Alle"));
}

}  // namespace
