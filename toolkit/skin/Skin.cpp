// Skin.cpp: CSkin's loading: the description, its fonts, its screens and
// their variants, and reading a variant's settings and controls.
#include "skin/Skin.h"

#include <algorithm>

#include "afx/GdiObjects.h"
#include "skin/SkinScale.h"
#include "text/IniMap.h"
#include "text/SplitString.h"
#include "text/Translate.h"

namespace {

// Turns the text of a skin description into fonts, symbol sizes and screens, where a screen is a
// list of variants for different display sizes. Load parses the text into a key store, reads the
// fonts, then makes a record for each section whose name fits a screen and a known size. Ordinary
// and alarm screens get only their settings there; ReadScreenControls fills in one variant's
// controls from the same store as a separate step. Screen and font numbers start at 1. The skin
// owns the records, and Clear deletes them.
constexpr COLORREF kNone = INI_COLOR_TRANSPARENT;

// A colour written RRGGBB in the description's tables.
constexpr COLORREF Hex(DWORD rrggbb) { return RGB((rrggbb >> 16) & 0xFF, (rrggbb >> 8) & 0xFF, rrggbb & 0xFF); }

// The largest side of a skin rectangle.
constexpr LONG kMaxSide = 8192;

// Clamps where a plain cast would wrap: 70000 becomes 65535 and -5 becomes 0.
WORD Word(int v) { return WORD(std::clamp(v, 0, 0xFFFF)); }
BYTE Byte(int v) { return BYTE(std::clamp(v, 0, 0xFF)); }

// "right", "center", anything else left.
BYTE ParseAlign(const CString& text) {
    if (text.CompareNoCase(u"right") == 0) return SkinAlignRight;
    if (text.CompareNoCase(u"center") == 0) return SkinAlignCenter;
    return SkinAlignLeft;
}

// "right" has no test of its own: it gives 0, as does unknown text.
BYTE ParseDirection(const CString& text) {
    if (text.CompareNoCase(u"up") == 0) return 1;
    if (text.CompareNoCase(u"left") == 0) return 2;
    if (text.CompareNoCase(u"down") == 0) return 3;
    return 0;
}

// The names of an image list, each trimmed.
int SplitImages(const CString& value, CStringArray& names) {
    // An empty value means no names, and whatever the array held before is dropped.
    if (value.IsEmpty()) {
        names.RemoveAll();
        return 0;
    }
    return SplitString(value, u',', names, TRUE);
}

// A decimal number of at most five digits, the whole text; -1 otherwise.
int Decimal(const CString& text) {
    // Five digits keep the result at 99999 or less, so the sum below cannot overflow an int.
    if (text.IsEmpty() || text.GetLength() > 5) return -1;
    int v = 0;
    for (int i = 0; i < text.GetLength(); ++i) {
        const TCHAR c = text[i];
        // Signs and blanks are refused too, so "-48" and "48 " both give -1.
        if (c < u'0' || c > u'9') return -1;
        v = v * 10 + (c - u'0');
    }
    return v;
}

// The list holds untyped pointers, so T must be the type the records were created with, or the
// wrong destructor runs. The pointer comes in by reference and is null afterwards, which makes a
// second call harmless.
template <class T>
void DeleteList(CPtrArray*& list) {
    if (!list) return;
    for (int i = 0; i < list->GetSize(); ++i) delete static_cast<T*>(list->GetAt(i));
    delete list;
    list = nullptr;
}

}  // namespace

CSkin::CSkin() = default;

CSkin::~CSkin() {
    Clear();
    // Clear leaves these two alone: Load replaces the store itself and keeps the language table
    // from one skin to the next.
    delete m_store;
    delete m_language;
}

void CSkin::Clear() {
    // Entry 0 is a null placeholder, and deleting null does nothing.
    for (int i = 0; i < m_fonts.GetSize(); ++i) delete static_cast<CFont*>(m_fonts[i]);
    m_fonts.RemoveAll();
    m_symbolSizes.RemoveAll();
    for (int i = 0; i < m_screens.GetSize(); ++i) {
        // DeleteList resets only this local pointer; the array keeps the old addresses until
        // RemoveAll below.
        CPtrArray* variants = static_cast<CPtrArray*>(m_screens[i]);
        DeleteList<CSkinScreen>(variants);
    }
    m_screens.RemoveAll();
    m_screenNames.RemoveAll();
    DeleteList<CSkinSelScreen>(m_selScreens);
    DeleteList<CSkinWaitScreen>(m_waitScreens);
    DeleteList<CSkinScreen>(m_alarmScreens);
}

void CSkin::Load(LPCTSTR text, LPCTSTR skinName, LPCTSTR packageName) {
    // Fonts and variant lists handed out for the previous skin are gone from here on, so callers
    // must fetch them again.
    Clear();
    delete m_store;
    m_store = new CIniMap;
    m_store->Parse(CString(text));
    // Set before any section is read: LocalText looks up translations under this name, and
    // ImageFolder uses it as the default folder.
    m_name = skinName;
    m_packageName = packageName;
    m_packaged = !m_packageName.IsEmpty();

    LoadFonts();
    m_transparency = m_store->GetColor(u"Common", u"Transparency", kNone);
    // Loaded once for the life of the object, and before the screens, because reading a screen's
    // name may already need a translation.
    if (!m_language) {
        m_language = new CIniMap;
        LoadSkinLanguage(*m_language);
    }

    // Sections by their lower-case names, each once, in the order of the description.
    CStringArray sections;
    for (int i = 0; i < m_store->GetSections().GetSize(); ++i) {
        CString name = m_store->GetSections()[i];
        name.MakeLower();
        bool seen = false;
        for (int j = 0; j < sections.GetSize() && !seen; ++j) seen = sections[j] == name;
        // Sections [Screen1] and [SCREEN1] both become "screen1" and count once; otherwise the
        // same section would give two variants.
        if (!seen) sections.Add(name);
    }
    // Variants of a base name: the section itself and base_<suffix>.
    auto variantsOf = [&](const CString& base, auto make) {
        for (int i = 0; i < sections.GetSize(); ++i) {
            const CString& name = sections[i];
            CString suffix;
            if (name == base) {
                suffix = u"";
            } else if (name.GetLength() > base.GetLength() + 1 && name.Left(base.GetLength() + 1) == base + u'_') {
                // For the base "screen1", "screen1_ls" gives "ls". "screen10" does not match,
                // since an underscore must follow the base, and neither does "screen1_", which has
                // nothing after it.
                suffix = name.Mid(base.GetLength() + 1);
            } else {
                continue;
            }
            WORD w = 0, h = 0;
            BYTE o = 0;
            ParseResolutionSuffix(suffix, w, h, o);
            // A suffix that names no size leaves 0 x 0, and its section is passed over without a
            // record.
            if (w && h) make(name, w, h, o);
        }
    };

    // A new variant record of the suffix's size and orientation.
    auto sized = [](auto* record, WORD w, WORD h, BYTE o) {
        record->m_width = w;
        record->m_height = h;
        record->m_orientation = o;
        return record;
    };
    auto newScreen = [&](const CString& section, WORD w, WORD h, BYTE o) {
        CSkinScreen* screen = sized(new CSkinScreen, w, h, o);
        screen->m_section = section;
        // Needs the section name and the size set just above, since the default background area is
        // worked out from them.
        ReadScreenSettings(screen);
        return screen;
    };

    const int count = m_store->GetIntInRange(u"Default", u"Screens", 1, 0, SKIN_MAX_SCREENS);
    for (int n = 1; n <= count; ++n) {
        CString base;
        base.Format(u"screen%d", n);
        auto* variants = new CPtrArray;
        variantsOf(base, [&](const CString& section, WORD w, WORD h, BYTE o) {
            variants->Add(newScreen(section, w, h, o));
        });
        // A number without a usable variant takes no place: with screen1 and screen3 only, screen3
        // is reached as screen 2.
        if (variants->GetSize() == 0) {
            delete variants;  // the later screens move up
            continue;
        }
        m_screens.Add(variants);
        // The first variant in the description names the whole screen. Both arrays grow together,
        // so one index serves both.
        m_screenNames.Add(static_cast<CSkinScreen*>(variants->GetAt(0))->m_name);
    }

    auto optional = [](CPtrArray*& list, void* record) {
        // The list is created with its first record, so a null list means that the description has
        // no such screen.
        if (!list) list = new CPtrArray;
        list->Add(record);
    };
    variantsOf(u"alarm", [&](const CString& section, WORD w, WORD h, BYTE o) {
        optional(m_alarmScreens, newScreen(section, w, h, o));
    });
    variantsOf(u"selscreen", [&](const CString& section, WORD w, WORD h, BYTE o) {
        CSkinSelScreen* screen = sized(new CSkinSelScreen, w, h, o);
        // Selection and wait screens are read completely during loading, unlike the ordinary and
        // alarm screens.
        ReadSelectionScreen(screen, section);
        optional(m_selScreens, screen);
    });
    variantsOf(u"wait", [&](const CString& section, WORD w, WORD h, BYTE o) {
        CSkinWaitScreen* screen = sized(new CSkinWaitScreen, w, h, o);
        ReadWaitScreen(screen, section);
        optional(m_waitScreens, screen);
    });
}

void CSkin::ParseResolutionSuffix(LPCTSTR suffix, WORD& width, WORD& height, BYTE& orientation) {
    static const struct {
        LPCTSTR name;
        WORD w, h;
        BYTE o;
    } kNamed[] = {{u"", 240, 320, SKIN_PORTRAIT},     {u"vga", 480, 640, SKIN_PORTRAIT},
                  {u"ls", 320, 240, SKIN_LANDSCAPE},  {u"ls_vga", 640, 480, SKIN_LANDSCAPE},
                  {u"square", 240, 240, SKIN_SQUARE}, {u"square_vga", 480, 480, SKIN_SQUARE}};
    // A size of 0 x 0 is the answer for a suffix that is not understood; the caller tests for it.
    width = height = 0;
    orientation = SKIN_PORTRAIT;
    const CString s(suffix);
    // The fixed names come first. The empty suffix, which is the plain section, stands for 240 x
    // 320 upright.
    for (const auto& named : kNamed) {
        if (s.CompareNoCase(named.name) == 0) {
            width = named.w;
            height = named.h;
            orientation = named.o;
            return;
        }
    }
    // Find gives -1 for a letter that is absent, so the larger result is the one that occurs. For
    // "800x480" this is 3, which leaves 800 and 480. In "8x8x8" the right part is "8x8", which is
    // no number.
    const int x = std::max(s.Find(u'x'), s.Find(u'X'));
    if (x < 0) return;
    const int w = Decimal(s.Left(x)), h = Decimal(s.Mid(x + 1));
    // Decimal lets values up to 99999 through, more than a WORD holds.
    if (w <= 0 || h <= 0 || w > 0xFFFF || h > 0xFFFF) return;
    width = WORD(w);
    height = WORD(h);
    orientation = w == h ? SKIN_SQUARE : (h < w ? SKIN_LANDSCAPE : SKIN_PORTRAIT);
}

// Tries the text written for the current language, then the plain text, then the default. With
// language code "de" and key "Name" the order is Name_de, Name, defaultText. Only the plain text
// is looked up for translation; the default is returned as it stands.
CString CSkin::LocalText(LPCTSTR section, const CString& key, LPCTSTR defaultText, BOOL translate,
                         LPCTSTR altKey) const {
    const CString language = u"_" + GetLanguageCode();
    // The alternative key gets the same language suffix, so both keys are asked for in the current
    // language before either is read without it.
    const CString altLanguage = altKey ? CString(altKey) + language : CString();
    CString text = m_store->GetString(section, key + language, nullptr, altKey ? (LPCTSTR)altLanguage : nullptr);
    if (!text.IsEmpty()) return text;
    text = m_store->GetString(section, key, nullptr, altKey);
    if (text.IsEmpty()) return CString(defaultText);
    if (translate && m_language) {
        // The language table has a section per skin name, and the untranslated text itself is the
        // key.
        const CString translated = m_language->GetString(m_name, text);
        if (!translated.IsEmpty()) return translated;
    }
    return text;
}

RECT CSkin::Rect(LPCTSTR section, const CString& key) const {
    RECT r = m_store->GetRect(section, key);
    const LONG w = r.right - r.left, h = r.bottom - r.top;
    // Inverted or oversized rectangles become empty, and the control readers take an empty
    // rectangle as a control that is not there. A width of 9000 therefore removes a button instead
    // of stretching it.
    if (w < 0 || h < 0 || w > kMaxSide || h > kMaxSide) r = RECT{0, 0, 0, 0};
    return r;
}

CString CSkin::GetImagePath(LPCTSTR folder, LPCTSTR name) {
    CString trimmed(name);
    trimmed.Trim();
    // An empty name must stay empty; joined to the folder it would look like a picture's path.
    if (trimmed.IsEmpty()) return CString();
    return CString(folder) + u'/' + trimmed;
}

// Images of a packaged skin lie inside the package: <name>.vpz/<ImageDir>.
CString CSkin::ImageFolder(LPCTSTR section) const {
    // A section without ImageDir takes its pictures from a folder with the skin's name.
    const CString dir = m_store->GetString(section, u"ImageDir", m_name);
    return m_packaged ? m_packageName + u'/' + dir : dir;
}

SkinImageSet CSkin::ImageSet(LPCTSTR section, const CString& key, const CString& folder) const {
    CStringArray names;
    SkinImageSet set;
    // The set is filled only by exactly three names, in the order normal, pressed, disabled; two
    // or four leave it empty.
    if (SplitImages(m_store->GetString(section, key), names) == 3) {
        set.normal = GetImagePath(folder, names[0]);
        set.pressed = GetImagePath(folder, names[1]);
        set.disabled = GetImagePath(folder, names[2]);
    }
    return set;
}

void CSkin::ReadScreenSettings(CSkinScreen* s) {
    const CString& sec = s->m_section;
    // A screen without a name shows its section name, such as "screen1_ls".
    s->m_name = LocalText(sec, u"Name", sec, TRUE);
    s->m_flags = 0;
    // The flags are only added to, so Fullscreen=1 with HideMenu=0 still hides the menu.
    if (m_store->GetMode(sec, u"Fullscreen", 0)) s->m_flags |= SKIN_HIDE_MENU | SKIN_HIDE_TITLE;
    if (m_store->GetMode(sec, u"HideMenu", 0)) s->m_flags |= SKIN_HIDE_MENU;
    if (m_store->GetMode(sec, u"HideTitle", 0)) s->m_flags |= SKIN_HIDE_TITLE;

    const int bar = GetBarHeight(s->m_width, s->m_height);
    const int title = (s->m_flags & SKIN_HIDE_TITLE) ? 0 : bar;
    // The area between the title bar and the menu bar. If the bar height were 26, a 240 x 320
    // screen would have 0,26,240,294, and with the title hidden 0,0,240,294.
    const RECT usable{0, title, LONG(s->m_width), LONG(s->m_height) - ((s->m_flags & SKIN_HIDE_MENU) ? 0 : bar)};
    RECT back = Rect(sec, u"BackPos");
    if (IsRectEmpty(&back)) back = usable;
    const LONG w = back.right - back.left, h = back.bottom - back.top;
    // A full-width background that reaches the menu bar's top in height moves below the title.
    // With bars of 26, a height of 320 passes the test against 294 and moves down by 26. The
    // default area is 268 high and is not moved a second time.
    if (h >= usable.bottom && w >= s->m_width) OffsetRect(&back, 0, title);
    s->m_backPos = back;
    // A background that fills the usable area gives mode 0. Otherwise the setting is stored plus
    // one, so that AlwaysOnTop=0 becomes 1 and stays distinct from that case.
    if (h >= usable.bottom - usable.top && w >= s->m_width) s->m_onTopMode = 0;
    else s->m_onTopMode = Byte(m_store->GetMode(sec, u"AlwaysOnTop", 0) + 1);
}

// Reads what screen buttons and selection buttons have in common. Most values are looked up under
// the button's own key, with a shared Btn key and a fixed default behind it; the rectangle on the
// screen is left to the caller.
void CSkin::ReadButtonLook(LPCTSTR sec, const CString& k, const CString& folder, SkinButtonInfo& b) const {
    b.labelRect = Rect(sec, k + u"LabelPos");
    b.imageRect = Rect(sec, k + u"ImgPos");
    b.showLabel = Byte(m_store->GetMode(sec, k + u"ShowLabel", 1, u"BtnShowLabel"));
    b.border = m_store->GetColor(sec, k + u"Border", Hex(0xDDDD00), u"BtnBorder");
    b.back = m_store->GetColor(sec, k + u"Back", Hex(0xFFFFDD), u"BtnBack");
    b.textColor = m_store->GetColor(sec, k + u"Text", Hex(0x000066), u"BtnText");
    b.textDisabled = m_store->GetColor(sec, k + u"TextDisabled", Hex(0xAAAACC), u"BtnTextDisabled");
    // Falls back to the border colour, so the border has to be read before it.
    b.textPressed = m_store->GetColor(sec, k + u"TextPressed", b.border, u"BtnTextPressed");
    b.align = ParseAlign(m_store->GetString(sec, k + u"Align", u"center"));
    b.images = ImageSet(sec, k + u"Img", folder);
}

void CSkin::ReadButton(LPCTSTR sec, const CString& k, const CString& folder, int slot, SkinButtonInfo& b) const {
    // Starts from a blank record, so a second reading leaves nothing behind from the first.
    b = SkinButtonInfo{};
    b.rect = Rect(sec, k + u"Pos");
    b.present = !IsRectEmpty(&b.rect);
    // A button without a rectangle stays blank, and its other keys are not read.
    if (!b.present) return;
    ReadButtonLook(sec, k, folder, b);
    const SkinButtonSlot& info = g_skinButtonSlots[slot];
    if (info.kind == SkinButtonText || info.kind == SkinButtonSymbol) {
        b.text = LocalText(sec, k + u"Label", nullptr, TRUE, u"BtnLabel");
        // Only the text kind gets the built-in wording. A symbol button must keep its empty text,
        // because that is what selects the symbol below.
        if (b.text.IsEmpty() && info.kind == SkinButtonText) b.text = Translate(info.textId);
        // A backslash in a label marks a line break: "Next\Track" becomes two lines.
        b.text.Replace(u'\\', u'\n');
    }
    if (info.kind == SkinButtonSymbolUnset) b.symbol = SKIN_SYMBOL_UNSET;
    else if (info.kind == SkinButtonSymbol && b.text.IsEmpty()) b.symbol = info.symbol;
    // Decides between two number ranges, symbol sizes with default 1 and fonts with default 2, so
    // the symbol has to be settled first.
    const bool symbol = b.symbol != 0;
    b.font = Word(m_store->GetInt(sec, k + u"Font", symbol ? 1 : 2, symbol ? u"BtnSymbolFont" : u"BtnFont"));
}

void CSkin::ReadSelButton(LPCTSTR sec, const CString& k, const CString& folder, LPCTSTR fontAlt,
                          SkinButtonInfo& b) const {
    b = SkinButtonInfo{};
    b.rect = Rect(sec, k + u"Pos");
    b.present = !IsRectEmpty(&b.rect);
    // Written -1,-1,-1,-1: the dialog hides the button (its key still works).
    const RECT written = m_store->GetRect(sec, k + u"Pos");
    // The store's own rectangle is needed, because Rect turns a negative width into an empty one.
    // Position -1 plus width -1 gives a right edge of -2, hence the different numbers.
    b.hidden = written.left == -1 && written.top == -1 && written.right == -2 && written.bottom == -2;
    // Read even when the button has no rectangle, unlike in ReadButton.
    ReadButtonLook(sec, k, folder, b);
    b.font = Word(m_store->GetInt(sec, k + u"Font", 0, fontAlt));
}

void CSkin::ReadLabel(LPCTSTR sec, const CString& k, const CString& folder, SkinLabelInfo& l) const {
    l = SkinLabelInfo{};
    l.rect = Rect(sec, k + u"Pos");
    l.present = !IsRectEmpty(&l.rect);
    // Without a rectangle the label stays blank, whatever the shared Label keys say.
    if (!l.present) return;
    l.labelRect = Rect(sec, k + u"LabelPos");
    l.imageRect = Rect(sec, k + u"ImgPos");
    l.align = ParseAlign(m_store->GetString(sec, k + u"Align", u"left"));
    l.back = m_store->GetColor(sec, k + u"Back", Hex(0x000044), u"LabelBack");
    l.textColor = m_store->GetColor(sec, k + u"Text", Hex(0xFFFF00), u"LabelText");
    l.border = m_store->GetColor(sec, k + u"Border", kNone, u"LabelBorder");
    l.font = Word(m_store->GetInt(sec, k + u"Font", 1, u"LabelFont"));
    l.image = GetImagePath(folder, m_store->GetString(sec, k + u"Img"));
}

void CSkin::ReadSlider(LPCTSTR sec, int slot, const CString& folder, SkinSliderInfo& s) const {
    const CString k = g_skinSliderKeys[slot];
    s = SkinSliderInfo{};
    s.rect = Rect(sec, k + u"Pos");
    s.present = !IsRectEmpty(&s.rect);
    if (!s.present) return;
    s.back = m_store->GetColor(sec, k + u"Back", Hex(0xDDDDEE), u"SliderBack");
    s.textBack = m_store->GetColor(sec, k + u"TextBack", kNone, u"SliderTextBack");
    s.textColor = m_store->GetColor(sec, k + u"Text", Hex(0x000000), u"SliderText");
    s.progress = m_store->GetColor(sec, k + u"Prog", Hex(0xDDDD00), u"SliderProg");
    s.border = m_store->GetColor(sec, k + u"Border", Hex(0xDDDD00), u"SliderBorder");
    s.font = Word(m_store->GetInt(sec, k + u"Font", 1, u"SliderFont"));
    // The position slider has a key of its own here; PositionShowLabel is a separate setting that
    // ReadScreenControls stores on the screen.
    s.labelMode = Byte(slot == SkinSldPosition ? m_store->GetMode(sec, u"PositionShowTime", 1)
                                               : m_store->GetMode(sec, k + u"ShowLabel", 1, u"SliderShowLabel"));
    s.direction = ParseDirection(m_store->GetString(sec, k + u"Direction", u"right", u"SliderDirection"));
    CStringArray names;
    const int n = SplitImages(m_store->GetString(sec, k + u"Img"), names);
    // A single picture is ignored, since at least two are needed; names beyond SKIN_SLIDER_IMAGES
    // are dropped.
    if (n >= 2)
        for (int i = 0; i < std::min(n, SKIN_SLIDER_IMAGES); ++i) s.images[i] = GetImagePath(folder, names[i]);
}

void CSkin::ReadList(LPCTSTR sec, const CString& k, const CString& folder, const SkinListDefaults& d,
                     SkinListInfo& l) const {
    l = SkinListInfo{};
    l.rect = Rect(sec, k + u"Pos");
    // A list without a rectangle is only marked as not present; its colours, font and scroll bar
    // are still read.
    l.present = !IsRectEmpty(&l.rect);
    l.image = GetImagePath(folder, m_store->GetString(sec, k + u"Img"));
    l.border = m_store->GetColor(sec, k + u"Border", d.colors[0], u"ListBorder");
    l.back = m_store->GetColor(sec, k + u"Back", d.colors[1], u"ListBack");
    l.textColor = m_store->GetColor(sec, k + u"Text", d.colors[2], u"ListText");
    l.selBack = m_store->GetColor(sec, k + u"SelBack", d.colors[3], u"ListSelBack");
    l.selText = m_store->GetColor(sec, k + u"SelText", d.colors[4], u"ListSelText");
    l.lines = m_store->GetColor(sec, k + u"Lines", kNone, u"ListLines");
    l.itemHeight = Word(m_store->GetInt(sec, k + u"ItemHeight", 0, u"ListItemHeight"));
    l.font = Word(m_store->GetInt(sec, k + u"Font", d.font, u"ListFont"));

    // The scroll bar keys carry no list prefix, so they belong to the section as a whole.
    l.scrollBack = m_store->GetColor(sec, u"ScrollBack", d.scroll[0]);
    l.scrollBorder = m_store->GetColor(sec, u"ScrollBorder", d.scroll[1]);
    l.scrollBox = m_store->GetColor(sec, u"ScrollBox", d.scroll[2]);
    l.scrollBoxBorder = m_store->GetColor(sec, u"ScrollBoxBorder", d.scroll[3]);
    l.scrollArrow = m_store->GetColor(sec, u"ScrollArrow", d.scroll[4]);
    l.scrollArrowBox = m_store->GetColor(sec, u"ScrollArrowBox", d.scroll[5]);
    // Takes the arrow box colour read just before as its default, so the two lines must keep this
    // order.
    l.scrollArrowPressed = m_store->GetColor(sec, u"ScrollArrowPressed", l.scrollArrowBox);
    l.scrollWidth = Word(m_store->GetInt(sec, u"ScrollWidth", d.scrollWidth));
    l.scrollHeight = Word(m_store->GetInt(sec, u"ScrollHeight", d.scrollHeight));
    static const LPCTSTR kArrows[4] = {u"ScrollArrowUpImg", u"ScrollArrowDownImg", u"ScrollArrowLeftImg",
                                       u"ScrollArrowRightImg"};
    for (int i = 0; i < 4; ++i) {
        CStringArray names;
        if (SplitImages(m_store->GetString(sec, kArrows[i]), names) < 2) continue;
        // Each arrow owns two neighbouring entries: left is arrow 2 and fills 4 and 5. An arrow
        // with fewer than two names leaves its pair empty.
        l.scrollImages[2 * i] = GetImagePath(folder, names[0]);
        l.scrollImages[2 * i + 1] = GetImagePath(folder, names[1]);
    }
}

// Needs a record made by the current Load, because the section name is looked up in the present
// store.
void CSkin::ReadScreenControls(CSkinScreen* s) {
    const CString& sec = s->m_section;
    const CString folder = ImageFolder(sec);
    s->m_back = m_store->GetColor(sec, u"Back", Hex(0x000044));
    s->m_backImage = GetImagePath(folder, m_store->GetString(sec, u"BackImg"));

    // A slot is read under its substitute's keys when the substitute's rectangle is set.
    auto substituted = [&](const SkinSlotSubstitution& sub) {
        const RECT r = Rect(sec, CString(sub.key) + u"Pos");
        return !IsRectEmpty(&r);
    };
    bool pause = false;
    for (int i = 0; i < SKIN_BUTTON_COUNT; ++i) {
        CString key = g_skinButtonSlots[i].key;
        // The search does not stop at the first match, so if several substitutes of one slot have
        // rectangles, the last in the table wins.
        for (const SkinSlotSubstitution& sub : g_skinButtonSubstitutions) {
            if (sub.slot == i && substituted(sub)) {
                key = sub.key;
                if (i == SkinBtnStop) pause = true;
            }
        }
        ReadButton(sec, key, folder, i, s->m_buttons[i]);
    }
    for (int i = 0; i < SKIN_ALT_IMAGE_COUNT; ++i) {
        const SkinAltImageSlot& alt = g_skinAltImageSlots[i];
        // Cleared before the test below, so a skipped slot ends up empty and does not keep older
        // pictures.
        s->m_altImages[i] = SkinImageSet{};
        if (pause && alt.button == SkinBtnPlay) continue;  // Pause and Paused are the Stop slot's now
        s->m_altImages[i] = ImageSet(sec, CString(alt.key) + u"Img", folder);
    }
    for (int i = 0; i < SKIN_LABEL_COUNT; ++i) {
        const bool sub = i == g_skinLabelSubstitution.slot && substituted(g_skinLabelSubstitution);
        ReadLabel(sec, sub ? g_skinLabelSubstitution.key : g_skinLabelKeys[i], folder, s->m_labels[i]);
    }
    s->m_coverShowLabel = Byte(m_store->GetMode(sec, u"CoverShowLabel", 1));
    for (int i = 0; i < SKIN_SLIDER_COUNT; ++i) ReadSlider(sec, i, folder, s->m_sliders[i]);
    s->m_positionShowLabel = Byte(m_store->GetMode(sec, u"PositionShowLabel", 1));

    // The values are matched by position in ReadList: border, back, text, selected back and
    // selected text, then the font, the six scroll colours from back to arrow box, and last the
    // scroll bar's width and height.
    static const SkinListDefaults kPlaylist{{Hex(0xDDDD00), Hex(0xFFFFDD), Hex(0x000066), Hex(0x000066), Hex(0xFFFFDD)},
                                            2,
                                            {Hex(0xDDDDEE), Hex(0xDDDD00), Hex(0xFFFFDD), Hex(0xDDDD00), Hex(0x000066),
                                             Hex(0xFFFFDD)},
                                            15,
                                            15};
    ReadList(sec, u"Playlist", folder, kPlaylist, s->m_list);

    s->m_trackNumberLabel = LocalText(sec, u"TrackNumberLabel", nullptr, TRUE);
    s->m_trackYearLabel = LocalText(sec, u"TrackYearLabel", nullptr, TRUE);
    s->m_nextTrackPrefix = LocalText(sec, u"NextTrackPrefix", nullptr, TRUE);
    // The default is a pattern, so it is not sent through translation; its backslash and n are two
    // separate characters at this point.
    s->m_trackCombinationLabel = LocalText(sec, u"TrackCombinationLabel", u"\\n|%track%|%artist%", FALSE);
    s->m_loadSkinName = m_store->GetString(sec, u"LoadSkinName");
    // Byte limits the number, so 300 is stored as 255.
    s->m_loadSkinScreen = Byte(m_store->GetInt(sec, u"LoadSkinScreen", 0));
    s->m_nextScreenIdx = Byte(m_store->GetInt(sec, u"NextScreenIdx", 0));
    s->m_prevScreenIdx = Byte(m_store->GetInt(sec, u"PrevScreenIdx", 0));
    s->m_repeatShortLabel = Byte(m_store->GetMode(sec, u"RepeatShortLabel", 0));
    s->m_shuffleShortLabel = Byte(m_store->GetMode(sec, u"ShuffleShortLabel", 0));
    s->m_presetsShortLabel = Byte(m_store->GetMode(sec, u"PresetsShortLabel", 0));

    // These flags copy what the loops above found, so they must come after the labels and buttons.
    s->m_hasTrackTime = s->m_labels[SkinLblTrackTime].present;
    s->m_hasTrackChannels = s->m_labels[SkinLblTrackChannels].present;
    s->m_hasShuffle = s->m_buttons[SkinBtnShuffle].present;
    s->m_hasRepeat = s->m_buttons[SkinBtnRepeat].present;
    s->m_hasEffects = s->m_buttons[SkinBtnEffects].present;
    // Set last, once the whole record is filled.
    s->m_controlsRead = TRUE;
}

void CSkin::ReadSelectionScreen(CSkinSelScreen* s, LPCTSTR sec) {
    const CString folder = ImageFolder(sec);
    s->m_flags = 0;
    if (m_store->GetMode(sec, u"SelFullscreen", 0)) s->m_flags |= SKIN_HIDE_MENU | SKIN_HIDE_TITLE;
    if (m_store->GetMode(sec, u"SelHideMenu", 0)) s->m_flags |= SKIN_HIDE_MENU;
    if (m_store->GetMode(sec, u"SelHideTitle", 0)) s->m_flags |= SKIN_HIDE_TITLE;
    // Where a selection key is missing, some colours and fonts fall back to the keys the ordinary
    // screens use, here Back.
    s->m_back = m_store->GetColor(sec, u"SelBack", Hex(0x000044), u"Back");
    s->m_backImage = GetImagePath(folder, m_store->GetString(sec, u"SelBackImg"));
    s->m_titleRect = Rect(sec, u"SelTitlePos");
    s->m_titleText = m_store->GetColor(sec, u"SelTitleText", Hex(0xDDDD00), u"LabelText");
    s->m_titleFont = Word(m_store->GetInt(sec, u"SelTitleFont", 0, u"LabelFont"));
    s->m_titleImage = GetImagePath(folder, m_store->GetString(sec, u"SelTitleImg"));
    s->m_titleBack = m_store->GetColor(sec, u"SelTitleBack", kNone);
    s->m_titleAlign = ParseAlign(m_store->GetString(sec, u"SelTitleAlign", u"center"));
    static const LPCTSTR kButtons[SkinSelButtonCount] = {u"SelSelect", u"SelCancel", u"SelUp", u"SelDown"};
    // The names must follow the order of the button indexes. Those before SkinSelUp, Select and
    // Cancel, share the text font key; Up and Down share the symbol font key.
    for (int i = 0; i < SkinSelButtonCount; ++i)
        ReadSelButton(sec, kButtons[i], folder, i < SkinSelUp ? u"BtnFont" : u"BtnSymbolFont", s->m_buttons[i]);

    // Same order of values as the playlist's defaults: list font 0, scroll bar width 20 and height
    // 17.
    static const SkinListDefaults kSelList{{Hex(0x000000), Hex(0xFFFFFF), Hex(0x000000), Hex(0x0000AA), Hex(0xFFFFFF)},
                                           0,
                                           {Hex(0xEEEEEE), Hex(0x000000), Hex(0x555555), Hex(0x111155), Hex(0x000000),
                                            Hex(0xAAAAAA)},
                                           20,
                                           17};
    ReadList(sec, u"SelList", folder, kSelList, s->m_list);
}

void CSkin::ReadWaitScreen(CSkinWaitScreen* s, LPCTSTR sec) {
    s->m_border = m_store->GetColor(sec, u"WaitBorder", Hex(0x0000FF));
    s->m_back = m_store->GetColor(sec, u"WaitBack", Hex(0x0000FF));
    s->m_text = m_store->GetColor(sec, u"WaitText", Hex(0xFFFFFF));
    s->m_backImage = GetImagePath(ImageFolder(sec), m_store->GetString(sec, u"WaitBackImg"));
    s->m_waitPos = Rect(sec, u"WaitPos");
    s->m_labelRect = Rect(sec, u"WaitLabelRect");
    s->m_font = Word(m_store->GetInt(sec, u"WaitFont", 1));
    s->m_align = ParseAlign(m_store->GetString(sec, u"WaitAlign", u"center"));
    // Kept as the mode itself, not turned into the menu and title flags that the other screens
    // use.
    s->m_fullscreen = Byte(m_store->GetMode(sec, u"Fullscreen", 0));
}

void CSkin::LoadFonts() {
    for (int i = 0; i < m_fonts.GetSize(); ++i) delete static_cast<CFont*>(m_fonts[i]);
    m_fonts.RemoveAll();
    // The empty entry makes the index equal to the font number, with 0 meaning no font.
    m_fonts.Add(nullptr);
    const int count = m_store->GetIntInRange(u"Fonts", u"Count", 0, 0, SKIN_MAX_FONTS);
    // Fonts 1 and 2 are added whatever Count says, because the controls use them as defaults.
    // Count=5 gives six entries, Count=0 gives three.
    m_fonts.Add(m_store->GetFont(u"Fonts", u"Font1", u"Tahoma", FALSE, FALSE, 11));
    m_fonts.Add(m_store->GetFont(u"Fonts", u"Font2", u"Tahoma", TRUE, FALSE, 11));
    for (int i = 3; i <= count; ++i) {
        CString key;
        key.Format(u"Font%d", i);
        m_fonts.Add(m_store->GetFont(u"Fonts", key, u"Tahoma", FALSE, FALSE, 11));
    }

    m_symbolSizes.RemoveAll();
    m_symbolSizes.Add(0);
    // At least one size is read, since GetSymbolSize falls back to number 1.
    const int symbols = std::max(1, m_store->GetIntInRange(u"SymbolFonts", u"Count", 0, 0, SKIN_MAX_FONTS));
    const double scale = CIniMap::GetFontScale();
    for (int i = 1; i <= symbols; ++i) {
        CString key;
        key.Format(u"Font%d", i);
        const CString value = m_store->GetString(u"SymbolFonts", key, u"11");
        const int points = std::clamp(int(_wtol(value)), 0, 1000);  // _wtol stops at the first comma
        // The cast drops the fraction: 11 points at a scale of 1.5 are 16.5 and are stored as 16.
        m_symbolSizes.Add(DWORD(points * scale));
    }
}

CString CSkin::GetScreenName(int screen) const {
    // A number outside the list gives an empty name.
    return screen >= 1 && screen <= m_screenNames.GetSize() ? m_screenNames[screen - 1] : CString();
}

const CPtrArray* CSkin::GetVariants(int screen) const {
    // The alarm screen has a number of its own and is tested before the range. The result is null
    // when the skin describes no alarm screen.
    if (screen == SKIN_ALARM_SCREEN) return m_alarmScreens;
    if (screen < 1 || screen > m_screens.GetSize()) return nullptr;
    // The list stays the skin's property and ends with the next Load.
    return static_cast<const CPtrArray*>(m_screens[screen - 1]);
}

CFont* CSkin::GetFont(int index, int fallbackIndex) const {
    if (index <= 0 || index >= m_fonts.GetSize()) index = fallbackIndex;
    // The fallback is checked as well: with three fonts, index 9 and fallback 1 give font 1, while
    // index 9 and fallback 0 give null.
    if (index <= 0 || index >= m_fonts.GetSize()) return nullptr;
    return static_cast<CFont*>(m_fonts[index]);
}

int CSkin::GetSymbolSize(int index) const {
    if (index <= 0 || index >= m_symbolSizes.GetSize()) index = 1;
    // Before the first Load the table is empty, so even number 1 is out of range and the size is
    // 0.
    return index < m_symbolSizes.GetSize() ? int(m_symbolSizes[index]) : 0;
}
