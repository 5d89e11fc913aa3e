// DlgStreams.h: the streams manager over the caller's names and addresses.
#pragma once

#include "dialogs/StandInDialogs.h"
#include "kernel/Collections.h"

class CWnd;

class CDlgStreams {
public:
    CDlgStreams(CStringArray* names, CStringArray* urls, CWnd* parent) : m_names(names), m_urls(urls), m_parent(parent) {}
    int DoModal() { return CStandInDialogs::Run(*this); }
    CStringArray* m_names;
    CStringArray* m_urls;
    CWnd* m_parent;
};
