// InfoTemplates.cpp: the error list (116), a list that fills the dialog, and
// the about box (100), whose labels its WM_SIZE places in pixels. The about
// box's Back and Help are on its command bar; the template's buttons of the
// same commands stay hidden.
#include "dialogs/DlgAbout.h"
#include "dialogs/DlgErrorList.h"
#include "resources/PlayerResources.h"
#include "resources/TemplateStyles.h"

namespace {

using namespace templates;

const vell::DialogItemTemplate kErrorListItems[] = {
    {u"LISTBOX", IDC_ERROR_LIST, u"", (kList & ~LBS_NOTIFY) | WS_HSCROLL, 0, 0, 0, 140, 160},
};

const vell::DialogItemTemplate kAboutItems[] = {
    {u"STATIC", IDC_ABOUT_PICTURE, u"", kSkin, 0, 0, 30, 140, 130},
    {u"STATIC", IDC_ABOUT_TITLE, u"", kSkin, 0, 15, 3, 110, 10},
    {u"STATIC", IDC_ABOUT_INFO_LEFT, u"", kSkin, 0, 0, 15, 68, 10},
    {u"STATIC", IDC_ABOUT_INFO_RIGHT, u"", kSkin, 0, 72, 15, 68, 10},
    {u"STATIC", IDC_ABOUT_CREDITS, u"", kSkin, 0, 26, 40, 88, 32},
    {u"BUTTON", IDCANCEL, u"", kButton & ~WS_VISIBLE, 0, 4, 142, 62, 14},
    {u"BUTTON", ID_ABOUT_MANUAL, u"", kButton & ~WS_VISIBLE, 0, 74, 142, 62, 14},
};

const vell::DialogTemplate kDialogs[] = {
    {IDD_ERROR_LIST, u"", kDialog, 0, 0, 0, 140, 160, 8, u"Tahoma", kErrorListItems, Count(kErrorListItems)},
    {IDD_ABOUT, u"", WS_POPUP | WS_CLIPCHILDREN, 0, 0, 0, 140, 160, 8, u"Tahoma", kAboutItems, Count(kAboutItems)},
};

const vell::ModuleResources kResources = {kDialogs, 2, nullptr, 0, nullptr, 0, nullptr, 0};

}  // namespace

void RegisterInfoTemplates() { vell::RegisterModuleResources(nullptr, &kResources); }
