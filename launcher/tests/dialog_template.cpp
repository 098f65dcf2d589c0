// dialog_template.cpp - a reader of DLGTEMPLATEEX resources.
#include "dialog_template.h"

#include <string.h>

namespace driver {

namespace {

class Reader {
public:
    explicit Reader(const BYTE* p) : m_p(p) {}
    WORD Word() { WORD w; memcpy(&w, m_p, 2); m_p += 2; return w; }
    DWORD Dword() { DWORD d; memcpy(&d, m_p, 4); m_p += 4; return d; }
    short Short() { return static_cast<short>(Word()); }
    BYTE Byte() { return *m_p++; }
    void AlignDword(const BYTE* pBase) { while ((m_p - pBase) % 4) ++m_p; }
    void Skip(size_t n) { m_p += n; }

    std::string String()
    {
        std::string str;
        for (WORD w = Word(); w != 0; w = Word()) str += static_cast<char>(w < 0x100 ? w : '?');
        return str;
    }
    // A text or an ordinal (0xFFFF followed by the number), as "#number".
    std::string StringOrOrdinal()
    {
        WORD w;
        memcpy(&w, m_p, 2);
        if (w == 0xFFFF) {
            Skip(2);
            return "#" + std::to_string(Word());
        }
        return String();
    }

private:
    const BYTE* m_p;
};

std::string ClassName(const std::string& strClass)
{
    if (strClass == "#128") return "Button";
    if (strClass == "#129") return "Edit";
    if (strClass == "#130") return "Static";
    if (strClass == "#131") return "ListBox";
    if (strClass == "#132") return "ScrollBar";
    if (strClass == "#133") return "ComboBox";
    return strClass;
}

}  // namespace

bool LoadDialogTemplate(const std::string& strExe, int nID, DialogTemplate* pTemplate)
{
    HMODULE hModule = LoadLibraryExA(strExe.c_str(), NULL, LOAD_LIBRARY_AS_DATAFILE);
    if (hModule == NULL) return false;
    HRSRC hRes = FindResourceA(hModule, MAKEINTRESOURCEA(nID), MAKEINTRESOURCEA(5));  // RT_DIALOG
    const BYTE* pBase = hRes ? static_cast<const BYTE*>(LockResource(LoadResource(hModule, hRes))) : NULL;
    if (pBase == NULL) {
        FreeLibrary(hModule);
        return false;
    }

    Reader r(pBase);
    WORD wVersion = r.Word();
    WORD wSignature = r.Word();
    pTemplate->bExtended = wVersion == 1 && wSignature == 0xFFFF;
    if (!pTemplate->bExtended) {
        FreeLibrary(hModule);
        return true;
    }
    r.Dword();  // help id
    pTemplate->dwExStyle = r.Dword();
    pTemplate->dwStyle = r.Dword();
    int nItems = r.Word();
    pTemplate->x = r.Short();
    pTemplate->y = r.Short();
    pTemplate->cx = r.Short();
    pTemplate->cy = r.Short();
    r.StringOrOrdinal();  // menu
    r.StringOrOrdinal();  // window class
    pTemplate->strCaption = r.String();
    if (pTemplate->dwStyle & DS_SETFONT) {
        pTemplate->nPointSize = r.Word();
        pTemplate->nWeight = r.Word();
        pTemplate->bItalic = r.Byte();
        pTemplate->nCharSet = r.Byte();
        pTemplate->strFont = r.String();
    }
    for (int i = 0; i < nItems; ++i) {
        r.AlignDword(pBase);
        TemplateItem item;
        r.Dword();  // help id
        item.dwExStyle = r.Dword();
        item.dwStyle = r.Dword();
        item.x = r.Short();
        item.y = r.Short();
        item.cx = r.Short();
        item.cy = r.Short();
        item.nID = static_cast<int>(r.Dword());
        item.strClass = ClassName(r.StringOrOrdinal());
        item.strText = r.StringOrOrdinal();
        r.Skip(r.Word());  // creation data
        pTemplate->vecItems.push_back(item);
    }
    FreeLibrary(hModule);
    return true;
}

}  // namespace driver
