// names.cpp - the file-name generator of the benchmarks.
//
// Four families in fixed shares: camera names (IMG_, DSC, PXL_ ...), music
// tracks ("01 - Artist - Title.mp3"), office documents and dated names
// (2023-05-17 ..., screenshots, scans). Word lists mix plain ASCII with
// accented Latin-1 letters, so about a quarter of the names hold bytes of
// 0x80 or more. Literals split where a hex digit follows an \x escape.
#include "names.h"

#include <cstdarg>
#include <cstdio>

namespace
{

// splitmix64: small, fast, and the same everywhere.
class Random
{
public:
    explicit Random(std::uint64_t nSeed) : m_nState(nSeed) {}

    std::uint64_t Next()
    {
        std::uint64_t z = (m_nState += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // A number from 0 to n - 1.
    int Below(int n) { return int(Next() % std::uint64_t(n)); }
    int Between(int nLow, int nHigh) { return nLow + Below(nHigh - nLow + 1); }
    bool Percent(int n) { return Below(100) < n; }

    template <std::size_t N> const char* Pick(const char* const (&aWords)[N])
    {
        return aWords[Below(int(N))];
    }

private:
    std::uint64_t m_nState;
};

const char* const s_aArtists[] = {
    "Bj\xF6rk",          "Mot\xF6rhead",     "Beyonc\xE9",       "Sigur R\xF3s",
    "Die \xC4rzte",      "Caf\xE9 Tacvba",   "Ren\xE9 Aubry",    "Herbert Gr\xF6nemeyer",
    "Ang\xE9lique Kidjo", "Daft Punk",        "The Beatles",      "Miles Davis",
    "Radiohead",         "Nina Simone",      "Queen",            "Massive Attack",
    "Portishead",        "ABBA",             "Kraftwerk",        "Air",
    "Nirvana",           "Pink Floyd",       "Adele",            "Coldplay"};

const char* const s_aTitles[] = {
    "Hyperballad",     "Ace of Spades",   "Halo",
    "Hopp\xEDpolla",   "Schrei nach Liebe", "Eres",
    "Le Vent",         "M\xE4nner",       "Agolo",
    "Around the World", "Let It Be",      "So What",
    "Creep",           "Feeling Good",    "Bohemian Rhapsody",
    "Teardrop",        "Roads",           "Dancing Queen",
    "Autobahn",        "La Femme d'Argent", "Stra\xDF" "e der Sehnsucht",
    "Fa\xE7" "ade",    "Come Together",   "Time",
    "Intro",           "Outro",           "Untitled",
    "Money",           "Wish You Were Here", "Yellow"};

const char* const s_aEvents[] = {
    "Birthday party", "Holiday Nice",     "Hochzeit M\xFCller", "Weihnachten",
    "F\xEAte de la musique", "Beach",     "Ski trip",           "Graduation",
    "Garten",         "No\xEBl",          "BBQ",                "Zoo",
    "PARTY",          "birthday",         "Geburtstag Oma",     "Caf\xE9 Paris"};

const char* const s_aPeople[] = {
    "Jean M\xFCller",   "Zo\xEB Fran\xE7ois", "J\xF6rg Stra\xDF" "er", "Ana Pe\xF1" "a",
    "Maria Garcia",     "John Smith",         "Bj\xF6rn Ekstr\xF6m",   "Ren\xE9" "e Dupont",
    "Peter Miller",     "Laura Rossi"};

const char* const s_aTopics[] = {
    "Project plan",   "Quarterly Report", "Budget",       "Contract",
    "Angebot",        "Rechnung",         "Lebenslauf",   "Proposal",
    "Minutes",        "Notes",            "\xDC" "bersicht", "Pr\xE9sentation",
    "Kalkulation",    "Thesis",           "Letter",       "annual report",
    "REPORT",         "Inventory",        "Timesheet",    "Travel expenses"};

const char* const s_aDocExt[] = {".docx", ".pdf", ".xlsx", ".txt", ".pptx", ".odt", ".doc", ".pdf"};

std::string Format(const char* pFormat, ...) __attribute__((format(printf, 1, 2)));

std::string Format(const char* pFormat, ...)
{
    char aBuffer[512];
    va_list args;
    va_start(args, pFormat);
    std::vsnprintf(aBuffer, sizeof aBuffer, pFormat, args);
    va_end(args);
    return aBuffer;
}

struct Date
{
    int nYear, nMonth, nDay, nHour, nMinute, nSecond;
};

Date RandomDate(Random& rnd)
{
    return Date{rnd.Between(2009, 2024), rnd.Between(1, 12), rnd.Between(1, 28),
                rnd.Between(0, 23),      rnd.Between(0, 59), rnd.Between(0, 59)};
}

std::string CameraName(Random& rnd)
{
    Date d = RandomDate(rnd);
    std::string strName;
    switch (rnd.Below(11))
    {
    case 0:
    case 1:
        strName = Format("IMG_%04d.JPG", rnd.Below(10000));
        break;
    case 2:
        strName = Format("IMG_%04d.jpg", rnd.Below(10000));
        break;
    case 3:
        strName = Format("DSC%05d.JPG", rnd.Below(100000));
        break;
    case 4:
        strName = Format("DSCN%04d.JPG", rnd.Below(10000));
        break;
    case 5:
        strName = Format("P%07d.JPG", rnd.Below(10000000));
        break;
    case 6:
        strName = Format("IMG_%04d%02d%02d_%02d%02d%02d.jpg", d.nYear, d.nMonth, d.nDay, d.nHour,
                         d.nMinute, d.nSecond);
        break;
    case 7:
        strName = Format("PXL_%04d%02d%02d_%02d%02d%02d%03d.jpg", d.nYear, d.nMonth, d.nDay,
                         d.nHour, d.nMinute, d.nSecond, rnd.Below(1000));
        break;
    case 8:
        strName = Format("MVI_%04d.MOV", rnd.Below(10000));
        break;
    case 9:
        strName = Format("IMG_%04d.HEIC", rnd.Below(10000));
        break;
    default:
        strName = Format("_DSC%04d.NEF", rnd.Below(10000));
        break;
    }
    // Copies that a camera import or a file manager made.
    if (rnd.Percent(8))
    {
        std::size_t nDot = strName.rfind('.');
        strName.insert(nDot, Format(" (%d)", rnd.Between(1, 3)));
    }
    return strName;
}

std::string MusicName(Random& rnd)
{
    int nTrack = rnd.Between(1, 18);
    const char* pArtist = rnd.Pick(s_aArtists);
    const char* pTitle = rnd.Pick(s_aTitles);
    switch (rnd.Below(6))
    {
    case 0:
    case 1:
        return Format("%02d - %s - %s.mp3", nTrack, pArtist, pTitle);
    case 2:
        return Format("%02d %s.flac", nTrack, pTitle);
    case 3:
        return Format("%s - %s - %02d - %s.m4a", pArtist, rnd.Pick(s_aTitles), nTrack, pTitle);
    case 4:
        return Format("%02d. %s.ogg", nTrack, pTitle);
    default:
        return Format("%s - %s.wav", pArtist, pTitle);
    }
}

std::string DocumentName(Random& rnd)
{
    const char* pExt = rnd.Pick(s_aDocExt);
    switch (rnd.Below(10))
    {
    case 0:
        return Format("Report Q%d %d%s", rnd.Between(1, 4), rnd.Between(2015, 2024), pExt);
    case 1:
        return Format("Invoice_%05d.pdf", rnd.Below(100000));
    case 2:
        return Format("R\xE9sum\xE9 - %s.pdf", rnd.Pick(s_aPeople));
    case 3:
        return Format("%s %s%s", rnd.Pick(s_aTopics), rnd.Pick(s_aPeople), pExt);
    case 4:
        return Format("budget_%d_v%d.xlsx", rnd.Between(2015, 2024), rnd.Between(1, 9));
    case 5:
        return Format("Copy of %s%s", rnd.Pick(s_aTopics), pExt);
    case 6:
        return Format("%s (final)%s", rnd.Pick(s_aTopics), pExt);
    case 7:
        return Format("%s_draft_%d%s", rnd.Pick(s_aTopics), rnd.Between(1, 12), pExt);
    case 8:
        return Format("Scan_%04d.pdf", rnd.Below(10000));
    default:
        return Format("%s%s", rnd.Pick(s_aTopics), pExt);
    }
}

std::string DatedName(Random& rnd)
{
    Date d = RandomDate(rnd);
    switch (rnd.Below(7))
    {
    case 0:
    case 1:
        return Format("%04d-%02d-%02d %s.jpg", d.nYear, d.nMonth, d.nDay, rnd.Pick(s_aEvents));
    case 2:
        return Format("%04d-%02d-%02d_%02d-%02d-%02d.png", d.nYear, d.nMonth, d.nDay, d.nHour,
                      d.nMinute, d.nSecond);
    case 3:
        return Format("%04d%02d%02d_%02d%02d%02d.mp4", d.nYear, d.nMonth, d.nDay, d.nHour,
                      d.nMinute, d.nSecond);
    case 4:
        return Format("Scan %04d-%02d-%02d %04d.pdf", d.nYear, d.nMonth, d.nDay, rnd.Below(10000));
    case 5:
        return Format("Screenshot %04d-%02d-%02d at %02d.%02d.%02d.png", d.nYear, d.nMonth, d.nDay,
                      d.nHour, d.nMinute, d.nSecond);
    default:
        return Format("WhatsApp Image %04d-%02d-%02d at %02d.%02d.%02d.jpeg", d.nYear, d.nMonth,
                      d.nDay, d.nHour, d.nMinute, d.nSecond);
    }
}

} // namespace

std::vector<std::string> MakeNames(std::size_t nCount, std::uint32_t nSeed)
{
    Random rnd(nSeed);
    std::vector<std::string> vecNames;
    vecNames.reserve(nCount);
    for (std::size_t i = 0; i < nCount; ++i)
    {
        // Shares: 35% camera, 20% music, 25% documents, 20% dated.
        int nFamily = rnd.Below(100);
        if (nFamily < 35)
            vecNames.push_back(CameraName(rnd));
        else if (nFamily < 55)
            vecNames.push_back(MusicName(rnd));
        else if (nFamily < 80)
            vecNames.push_back(DocumentName(rnd));
        else
            vecNames.push_back(DatedName(rnd));
    }
    return vecNames;
}
