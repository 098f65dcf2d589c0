// rules.h - the renaming rules that the engine benchmark times: each written
// in Kestrav's dialect and as RE2 and PCRE2 patterns of the same meaning.
//
// Kestrav's dialect skips blanks outside brackets, so a blank is written "\ ";
// its case fold (\i) adds the lower-case letter to every upper-case one, so the
// folded word is written in capitals. RE2 runs in Latin-1 with longest match,
// PCRE2 without UTF; \xHH is the byte HH in all three.
//
// Tables: g_aRules.
#ifndef KESTRAV_BENCH_RULES_H
#define KESTRAV_BENCH_RULES_H

struct BenchRule
{
    const char* m_pLabel;
    const char* m_pKestrav;
    const char* m_pRe2;
    const char* m_pPcre2;
};

const BenchRule g_aRules[] = {
    // A plain literal.
    {"literal", "Screenshot", "Screenshot", "Screenshot"},
    // A run of digits before an extension.
    {"digits_ext", "[0-9]+\\.jpg", "[0-9]+\\.jpg", "[0-9]+\\.jpg"},
    // Audio files by their extension.
    {"ext_alt", "\\.(mp3|flac|m4a|ogg|wav)", "\\.(?:mp3|flac|m4a|ogg|wav)",
     "\\.(?:mp3|flac|m4a|ogg|wav)"},
    // A word in any case.
    {"folded", "(REPORT)\\i", "(?i)report", "(?i)report"},
    // An ISO date: classes with ranges.
    {"date", "[12][0-9][0-9][0-9]-[01][0-9]-[0-3][0-9]", "[12][0-9][0-9][0-9]-[01][0-9]-[0-3][0-9]",
     "[12][0-9][0-9][0-9]-[01][0-9]-[0-3][0-9]"},
    // "Artist - Title" parts: the dot under a star.
    {"dot_star", "\\ -\\ .*\\ -\\ ", " - .* - ", " - .* - "},
    // Camera prefixes before a number.
    {"camera", "(IMG_|DSCN?|PXL_|P)[0-9]+", "(?:IMG_|DSCN?|PXL_|P)[0-9]+",
     "(?:IMG_|DSCN?|PXL_|P)[0-9]+"},
    // The " (1)" that copies get.
    {"copy_suffix", "\\ \\([0-9]+\\)", " \\([0-9]+\\)", " \\([0-9]+\\)"},
    // Runs of accented Latin-1 letters.
    {"accented", "[\\xC0-\\xD6\\xD8-\\xF6\\xF8-\\xFF]+", "[\\xC0-\\xD6\\xD8-\\xF6\\xF8-\\xFF]+",
     "[\\xC0-\\xD6\\xD8-\\xF6\\xF8-\\xFF]+"},
    // A literal with a byte of the code page.
    {"literal_cp1252", "Caf\\xE9", "Caf\\xE9", "Caf\\xE9"},
    // Every dot and what follows it: a negated class.
    {"negated", "\\.[^.]+", "\\.[^.]+", "\\.[^.]+"},
    // A rule that matches none of the names: the skip alone.
    {"no_match", "\\.(tmp|bak)", "\\.(?:tmp|bak)", "\\.(?:tmp|bak)"},
};

const int g_nRules = int(sizeof g_aRules / sizeof g_aRules[0]);

#endif
