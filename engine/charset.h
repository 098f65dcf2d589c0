// charset.h - sets of 256 bits, one per byte value, and the rule values that
// the automaton states and tables carry.
//
// Classes: CharSet.
// Tests: tests/lexer_test.cpp, tests/subset_test.cpp.
#ifndef TARQ_CHARSET_H
#define TARQ_CHARSET_H

#include <cstdint>

const int RULE_NONE = -2; // a state without a rule
const int RULE_END = -1;  // the end state

// The index of the lowest set bit of a non-zero word.
inline int LowestBit(std::uint64_t nBits)
{
    return __builtin_ctzll(nBits);
}

// Bit c stands for the byte value c taken as unsigned.
class CharSet
{
public:
    CharSet() : m_aWords{0, 0, 0, 0} {}

    bool Test(unsigned char c) const { return (m_aWords[c >> 6] >> (c & 63)) & 1; }
    void Set(unsigned char c) { m_aWords[c >> 6] |= std::uint64_t(1) << (c & 63); }
    void Reset(unsigned char c) { m_aWords[c >> 6] &= ~(std::uint64_t(1) << (c & 63)); }
    void SetAll() { m_aWords[0] = m_aWords[1] = m_aWords[2] = m_aWords[3] = ~std::uint64_t(0); }
    void Clear() { m_aWords[0] = m_aWords[1] = m_aWords[2] = m_aWords[3] = 0; }

    bool Any() const { return (m_aWords[0] | m_aWords[1] | m_aWords[2] | m_aWords[3]) != 0; }
    bool None() const { return !Any(); }
    bool Intersects(const CharSet& cs) const
    {
        return ((m_aWords[0] & cs.m_aWords[0]) | (m_aWords[1] & cs.m_aWords[1]) |
                (m_aWords[2] & cs.m_aWords[2]) | (m_aWords[3] & cs.m_aWords[3])) != 0;
    }
    int Count() const
    {
        return __builtin_popcountll(m_aWords[0]) + __builtin_popcountll(m_aWords[1]) +
               __builtin_popcountll(m_aWords[2]) + __builtin_popcountll(m_aWords[3]);
    }
    // The lowest member, or -1 for the empty set.
    int First() const
    {
        for (int w = 0; w < 4; ++w)
            if (m_aWords[w])
                for (int b = 0; b < 64; ++b)
                    if ((m_aWords[w] >> b) & 1)
                        return w * 64 + b;
        return -1;
    }

    CharSet& operator|=(const CharSet& cs)
    {
        for (int w = 0; w < 4; ++w)
            m_aWords[w] |= cs.m_aWords[w];
        return *this;
    }
    CharSet& operator&=(const CharSet& cs)
    {
        for (int w = 0; w < 4; ++w)
            m_aWords[w] &= cs.m_aWords[w];
        return *this;
    }
    CharSet operator~() const
    {
        CharSet cs;
        for (int w = 0; w < 4; ++w)
            cs.m_aWords[w] = ~m_aWords[w];
        return cs;
    }
    CharSet operator&(const CharSet& cs) const { return CharSet(*this) &= cs; }
    CharSet operator|(const CharSet& cs) const { return CharSet(*this) |= cs; }
    bool operator==(const CharSet& cs) const
    {
        return m_aWords[0] == cs.m_aWords[0] && m_aWords[1] == cs.m_aWords[1] &&
               m_aWords[2] == cs.m_aWords[2] && m_aWords[3] == cs.m_aWords[3];
    }
    bool operator!=(const CharSet& cs) const { return !(*this == cs); }

    // Word w holds the bytes 64*w to 64*w+63, the lowest in bit 0.
    std::uint64_t Word(int w) const { return m_aWords[w]; }

private:
    std::uint64_t m_aWords[4];
};

#endif
