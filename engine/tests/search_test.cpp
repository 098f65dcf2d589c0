// Table-driven search: leftmost-longest matches in succession, empty matches,
// the anchored form, and the end of the input.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "helpers.h"

namespace
{

struct SearchCase
{
    const char* pszPattern;
    const char* pszText;
    // Each successful search as "offset+length", then "end@offset" for the
    // final failure (or "loop" when a search repeats an empty match).
    const char* pszResults;
};

std::string Searches(const char* pszPattern, const char* pszText)
{
    TARQ_Regex re('\0');
    if (*pszPattern)
    {
        EXPECT_EQ(TARQ_OK, re.Compile(pszPattern).m_nStatus) << pszPattern;
    }
    std::string str;
    const char* pCur = pszText;
    for (int i = 0; i < 10; ++i)
    {
        const char* pBefore = pCur;
        int nLen = -1;
        bool bEos = false;
        bool bFound = re.Search(pCur, nLen, bEos);
        EXPECT_EQ(*pCur == '\0', bEos);
        if (!bFound)
        {
            EXPECT_EQ(0, nLen);
            return str + "end@" + std::to_string(pCur - pszText);
        }
        str += std::to_string(pCur - nLen - pszText) + "+" + std::to_string(nLen) + " ";
        if (pCur == pBefore)
            return str + "loop";
    }
    return str;
}

TEST(Search, Successive)
{
    const SearchCase aCases[] = {
        {"", "abc", "end@3"}, // no pattern: nothing found
        {"b", "abcb", "1+1 3+1 end@4"},
        {"a+", "xaaay", "1+3 end@5"},
        {"ab|bcde", "abcde", "0+2 end@5"},
        {"a|abc", "abx", "0+1 end@3"},
        {"abc|b", "ab", "1+1 end@2"},
        {"ab", "", "end@0"},
        {"x*", "ab", "0+0 loop"},
        {"(ab)?", "ac", "0+0 loop"}, // the empty match at the attempt's start
        {"(ab)?", "abc", "0+2 2+0 loop"},
        {"(ab)?", "a", "0+0 loop"},
        {"(ab)?", "", "0+0 loop"},
        {"a*b", "aacab", "3+2 end@5"},
        {"[0-9]+\\.jpe?g", "IMG_2024.jpeg x.jpg 7.jpg", "4+9 20+5 end@25"},
        {"(Img)\\i_", "img_1 IMG_2", "0+4 end@11"},
        {".", "\xe9\xff", "0+1 1+1 end@2"},
        {"\xe9+", "caf\xe9\xe9!", "3+2 end@6"},
        {"a.c",
         "abxa\xe0"
         "c",
         "3+3 end@6"},
    };
    for (const SearchCase& c : aCases)
        EXPECT_EQ(c.pszResults, Searches(c.pszPattern, c.pszText))
            << c.pszPattern << " over " << c.pszText;
}

TEST(Search, EmptyMatchOnTheEnd)
{
    TARQ_Regex re('\0');
    ASSERT_EQ(TARQ_OK, re.Compile("(ab)?").m_nStatus);
    const char* pszText = "a";
    const char* pCur = pszText + 1;
    int nLen = -1;
    bool bEos = false;
    EXPECT_TRUE(re.Search(pCur, nLen, bEos));
    EXPECT_EQ(pszText + 1, pCur);
    EXPECT_EQ(0, nLen);
    EXPECT_TRUE(bEos);
}

TEST(Search, AnchoredMatch)
{
    TARQ_Regex re('\0');
    ASSERT_EQ(TARQ_OK, re.Compile("ab").m_nStatus);
    const char* pszText = "abc";
    const char* pCur = pszText;
    int nLen = -1;
    bool bEos = true;
    EXPECT_TRUE(re.Match(pCur, nLen, bEos));
    EXPECT_EQ(2, nLen);
    EXPECT_EQ(pszText + 2, pCur);
    EXPECT_FALSE(bEos);

    pszText = "axc";
    pCur = pszText;
    EXPECT_FALSE(re.Match(pCur, nLen, bEos));
    EXPECT_EQ(1, nLen);
    EXPECT_EQ(pszText + 1, pCur);

    pszText = "xab";
    pCur = pszText;
    EXPECT_FALSE(re.Match(pCur, nLen, bEos)); // no skipping
    EXPECT_EQ(pszText, pCur);
}

// With another end character the search still stops at the NUL. The text is
// an exact heap copy, so a read past its NUL shows under the sanitizers.
TEST(Search, NeverPastTheNul)
{
    for (const char* pszPattern : {"b", "ab", "x*", "(ab)?", "a+b"})
    {
        TARQ_Regex re(';');
        ASSERT_EQ(TARQ_OK, re.Compile(pszPattern).m_nStatus);
        for (const char* pszText : {"", "a", "aa", "ab;ab", "ab;", "zzz"})
        {
            std::vector<char> vecText(pszText, pszText + std::strlen(pszText) + 1);
            const char* pCur = vecText.data();
            const char* pNul = vecText.data() + vecText.size() - 1;
            for (int i = 0; i < 8; ++i)
            {
                int nLen;
                bool bEos;
                bool bFound = re.Search(pCur, nLen, bEos);
                ASSERT_LE(pCur, pNul);
                EXPECT_EQ(*pCur == ';', bEos);
                if (!bFound || nLen == 0)
                    break;
            }
        }
    }
}

} // namespace
