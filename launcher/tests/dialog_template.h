// dialog_template.h - reads an extended dialog template from a program's resources,
// so that the driver can compare the templates with what they must hold.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace driver {

struct TemplateItem {
    DWORD dwStyle;
    DWORD dwExStyle;
    int x, y, cx, cy;
    int nID;
    std::string strClass;  // "Button", "Edit", "Static", ... also for the class ordinals
    std::string strText;   // "#128" for a resource ordinal
};

struct DialogTemplate {
    bool bExtended = false;
    DWORD dwStyle = 0;
    DWORD dwExStyle = 0;
    int x = 0, y = 0, cx = 0, cy = 0;
    std::string strCaption;
    int nPointSize = 0;
    int nWeight = 0;
    int bItalic = 0;
    int nCharSet = 0;
    std::string strFont;
    std::vector<TemplateItem> vecItems;
};

// The template nID of the program file strExe; false when it has none.
bool LoadDialogTemplate(const std::string& strExe, int nID, DialogTemplate* pTemplate);

}  // namespace driver
