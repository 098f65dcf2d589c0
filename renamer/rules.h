// rules.h - the rule list: rename rules from /E: and /T: and from the script file.
#pragma once

#include <istream>
#include <list>
#include <string>

#include "tarq.h"

// One rule: an expression with its own compiled matcher, and the new name.
class RenameRule
{
public:
    RenameRule() : m_regex('\0') {}
    // A copy gets a fresh, uncompiled matcher: compiled tables are never shared.
    RenameRule(const RenameRule& other)
        : m_strExpression(other.m_strExpression), m_regex('\0'), m_strTarget(other.m_strTarget)
    {
    }
    RenameRule& operator=(const RenameRule&) = delete;

    std::string m_strExpression; // as the user wrote it
    TARQ_Regex m_regex;          // matches nothing until compiled
    std::string m_strTarget;     // the whole new name, taken literally
};

// Rules in the order they are tried; elements never move once inserted.
typedef std::list<RenameRule> RuleList;

// Appends a rule and compiles its expression in place; a syntax error is
// ignored, and such a rule matches nothing.
void AddRule(RuleList& rules, const std::string& strExpression, const std::string& strTarget);

// Reads one line without its line break; false at the end of the input.
bool ReadLine(std::istream& is, std::string& strLine);

// Appends a rule for each good line of the script; warns of each bad one.
void LoadScript(std::istream& is, RuleList& rules);

// The number of successive matches of the rule's expression in the name
// (a match of length 0 is counted and ends the count); -1 for a null name.
int CountMatches(const char* pszName, TARQ_Regex* pRegex);
