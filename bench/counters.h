// counters.h - the three engines behind one face: compile a rule, then count
// over a list of names how many names it matches and how many matches it finds
// in all, as the renamer counts (search again from the end of each match until
// the search fails; a match of length 0 is counted and ends the name).
//
// Classes: MatchCounts (with CountAll), KestravCounter, Re2Counter, Pcre2Counter.
#ifndef KESTRAV_BENCH_COUNTERS_H
#define KESTRAV_BENCH_COUNTERS_H

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>
#include <re2/re2.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "tarq.h"

struct MatchCounts
{
    long m_nNames = 0;   // names with at least one match
    long m_nMatches = 0; // matches over all names
};

// The counts of one counter over a list of names.
template <class Counter>
MatchCounts CountAll(Counter& counter, const std::vector<std::string>& vecNames)
{
    MatchCounts counts;
    for (const std::string& strName : vecNames)
    {
        int n = counter.CountName(strName);
        counts.m_nNames += n > 0;
        counts.m_nMatches += n;
    }
    return counts;
}

// Kestrav's engine, used as the renamer uses it: one TARQ_Regex per rule,
// compiled once, Search from the name's start until it fails.
class KestravCounter
{
public:
    explicit KestravCounter(const char* pPattern) : m_regex('\0')
    {
        TARQ_Error err = m_regex.Compile(pPattern);
        if (err.m_nStatus != TARQ_OK)
            throw std::runtime_error("kestrav: " + err.m_strMessage + " in " + pPattern);
    }

    int CountName(const char* pName)
    {
        int nCount = 0;
        const char* pCur = pName;
        int nMatchLen = 0;
        bool bEosFound = false;
        while (m_regex.Search(pCur, nMatchLen, bEosFound))
        {
            ++nCount;
            if (nMatchLen == 0)
                break;
        }
        return nCount;
    }

    int CountName(const std::string& strName) { return CountName(strName.c_str()); }

    MatchCounts Count(const std::vector<std::string>& vecNames) { return CountAll(*this, vecNames); }

private:
    TARQ_Regex m_regex;
};

// RE2 over bytes (Latin-1) with leftmost-longest matches, consuming the name.
class Re2Counter
{
public:
    explicit Re2Counter(const char* pPattern) : m_re(pPattern, Options())
    {
        if (!m_re.ok())
            throw std::runtime_error("re2: " + m_re.error());
    }

    static RE2::Options Options()
    {
        RE2::Options opts;
        opts.set_encoding(RE2::Options::EncodingLatin1);
        opts.set_longest_match(true);
        opts.set_log_errors(false);
        return opts;
    }

    int CountName(const std::string& strName)
    {
        int nCount = 0;
        re2::StringPiece sp(strName);
        const char* pBefore = sp.data();
        while (RE2::FindAndConsume(&sp, m_re))
        {
            ++nCount;
            if (sp.data() == pBefore)
                break; // an empty match at the same place
            pBefore = sp.data();
        }
        return nCount;
    }

    MatchCounts Count(const std::vector<std::string>& vecNames) { return CountAll(*this, vecNames); }

    const RE2& Re() const { return m_re; }

private:
    RE2 m_re;
};

// PCRE2 without UTF, compiled by its JIT, matched with the JIT's fast path.
class Pcre2Counter
{
public:
    explicit Pcre2Counter(const char* pPattern)
    {
        int nError = 0;
        PCRE2_SIZE nOffset = 0;
        m_pCode = pcre2_compile((PCRE2_SPTR)pPattern, PCRE2_ZERO_TERMINATED, 0, &nError, &nOffset,
                                nullptr);
        if (m_pCode == nullptr)
            throw std::runtime_error(std::string("pcre2: cannot compile ") + pPattern);
        if (pcre2_jit_compile(m_pCode, PCRE2_JIT_COMPLETE) != 0)
            throw std::runtime_error(std::string("pcre2: no JIT for ") + pPattern);
        m_pData = pcre2_match_data_create_from_pattern(m_pCode, nullptr);
    }
    ~Pcre2Counter()
    {
        pcre2_match_data_free(m_pData);
        pcre2_code_free(m_pCode);
    }
    Pcre2Counter(const Pcre2Counter&) = delete;
    Pcre2Counter& operator=(const Pcre2Counter&) = delete;

    int CountName(const std::string& strName)
    {
        int nCount = 0;
        PCRE2_SIZE nStart = 0;
        PCRE2_SPTR pSubject = (PCRE2_SPTR)strName.data();
        while (pcre2_jit_match(m_pCode, pSubject, strName.size(), nStart, 0, m_pData, nullptr) >= 0)
        {
            ++nCount;
            PCRE2_SIZE* pOvector = pcre2_get_ovector_pointer(m_pData);
            if (pOvector[1] == pOvector[0])
                break;
            nStart = pOvector[1];
        }
        return nCount;
    }

    MatchCounts Count(const std::vector<std::string>& vecNames) { return CountAll(*this, vecNames); }

private:
    pcre2_code* m_pCode = nullptr;
    pcre2_match_data* m_pData = nullptr;
};

#endif
