// QuotedValue.h - one value of kestrav's command line, in double quotes.
//
// The console program's run-time library splits its command line by the standard
// rules, under which, inside double quotes, 2n backslashes before a double quote
// stand for n backslashes and 2n+1 for n backslashes and a literal double quote,
// while backslashes before any other character stand for themselves. So every
// double quote of the value is written as \" and a run of backslashes right before a
// double quote of the value, or at the end (before the closing quote), is doubled;
// the value then comes back unchanged. Tests: launcher/tests/quote_test.cpp.
#pragma once

#include "afxlite.h"

inline CString QuotedValue(const CString& strValue)
{
    CString strQuoted('"');
    int nBackslashes = 0;  // the run of backslashes not yet written
    for (int i = 0; i < strValue.GetLength(); ++i) {
        char ch = strValue[i];
        if (ch == '\\') {
            ++nBackslashes;
            continue;
        }
        if (ch == '"') {
            strQuoted += CString('\\', nBackslashes * 2 + 1);
        } else {
            strQuoted += CString('\\', nBackslashes);
        }
        strQuoted += ch;
        nBackslashes = 0;
    }
    strQuoted += CString('\\', nBackslashes * 2);
    strQuoted += '"';
    return strQuoted;
}
