// fuzz_engine.cpp - libFuzzer entry: compiles arbitrary bytes as definitions
// and as a pattern, then searches arbitrary names with the result.
//
// Input layout: fields separated by the byte 0x01. The first field is the
// pattern; fields that begin with '$' and hold a '=' are definitions (name up
// to the first '=', expression after it), entered before the pattern compiles;
// every other field is a name to search. Any input is valid.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tarq.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    // 1. Split the input into fields.
    std::vector<std::string> vecFields(1);
    for (size_t i = 0; i < nSize; ++i)
        if (pData[i] == 0x01)
            vecFields.push_back(std::string());
        else
            vecFields.back() += char(pData[i]);

    // 2. Definitions first, then the pattern; both may fail.
    // At most two definitions: each may make up to the limit of automaton
    // states, which the matcher keeps until it goes.
    TARQ_Regex re('\0');
    std::vector<std::string> vecNames;
    int nDefinitions = 0;
    for (size_t i = 1; i < vecFields.size(); ++i)
    {
        const std::string& strField = vecFields[i];
        size_t nEquals = strField.find('=');
        if (!strField.empty() && strField[0] == '$' && nEquals != std::string::npos)
        {
            if (nDefinitions++ < 2)
                re.Define(strField.substr(0, nEquals), strField.substr(nEquals + 1));
        }
        else
            vecNames.push_back(strField);
    }
    bool bCompiled = re.Compile(vecFields[0]).m_nStatus == TARQ_OK;
    if (vecNames.empty())
        vecNames.push_back(vecFields[0]);

    // 3. Count the matches in each name as the renamer does; an empty match
    // ends the count, since searching on would find it again.
    for (const std::string& strName : vecNames)
    {
        // An exact heap copy, so that a read past the NUL shows.
        std::vector<char> vecText(strName.c_str(), strName.c_str() + strName.size() + 1);
        const char* pCur = vecText.data();
        for (;;)
        {
            int nLen = 0;
            bool bEos = false;
            if (!re.Search(pCur, nLen, bEos) || nLen == 0 || bEos)
                break;
        }
        pCur = vecText.data();
        int nLen = 0;
        bool bEos = false;
        re.Match(pCur, nLen, bEos);
    }

    // 4. A second compile replaces the tables; the first ones must go cleanly.
    if (bCompiled)
        re.Compile(vecFields[0] + "|x");
    return 0;
}
