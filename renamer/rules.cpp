// rules.cpp - builds the rule list, reads the script file and counts matches.
//
// Script format: one rule per line; the expression is everything before the
// first tab, the target everything after the run of tabs that begins there.
#include "rules.h"

#include <cstring>
#include <string>

#include "prompts.h"

namespace
{

const char kBadLine1[] = "WARNING: Bad expression on line ";
const char kBadLine2[] = ": no tab character.";

} // namespace

void AddRule(RuleList& rules, const std::string& strExpression, const std::string& strTarget)
{
    // 1. A new rule at the back: the list holds a copy with its own matcher.
    rules.push_back(RenameRule());

    // 2. Compile in place; the result is deliberately not looked at.
    RenameRule& rule = rules.back();
    rule.m_regex.Compile(strExpression);

    // 3. The texts.
    rule.m_strExpression = strExpression;
    rule.m_strTarget = strTarget;
}

bool ReadLine(std::istream& is, std::string& strLine)
{
    if (!is.good())
        return false;
    strLine.clear();
    bool bTookAny = false;
    for (;;)
    {
        int nChar = is.get();
        if (nChar == std::char_traits<char>::eof())
            break;
        bTookAny = true;
        if (nChar == '\n')
            break;
        strLine += static_cast<char>(nChar);
    }
    return bTookAny;
}

void LoadScript(std::istream& is, RuleList& rules)
{
    int nLine = 0;
    std::string strLine;
    while (ReadLine(is, strLine))
    {
        ++nLine;
        // A line's text ends at its first NUL.
        const char* pszLine = strLine.c_str();
        size_t nLength = std::strlen(pszLine);
        const char* pTab = static_cast<const char*>(std::memchr(pszLine, '\t', nLength));
        if (!pTab)
        {
            WriteErrLine(kBadLine1 + std::to_string(nLine) + kBadLine2);
            continue;
        }
        const char* pTarget = pTab;
        while (*pTarget == '\t')
            ++pTarget;
        AddRule(rules, std::string(pszLine, pTab), std::string(pTarget, pszLine + nLength));
    }
}

int CountMatches(const char* pszName, TARQ_Regex* pRegex)
{
    if (!pszName)
        return -1;
    int nCount = 0;
    const char* pCur = pszName;
    int nMatchLen = 0;
    bool bEosFound = false;
    while (pRegex->Search(pCur, nMatchLen, bEosFound))
    {
        ++nCount;
        // An empty match does not move the cursor: it would be found again.
        if (nMatchLen == 0)
            break;
    }
    return nCount;
}
