// Case folding and caseless matching checked against Unicode's own files (Debian's
// unicode-data), whole: CaseFolding.txt for the simple and the full folding, and
// NormalizationTest.txt for the canonical (and compatibility) equivalences find relies on.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/Folding.h"
#include "platform/core/Utf8.h"

namespace {

// Reads blank-separated hex code points into UTF-8: "0073 0073" becomes "ss". Leading blanks are
// skipped, so fields can be passed in as they were split.
std::string FromHex(const std::string& field) {
    std::istringstream in(field);
    std::string out, h;
    while (in >> h) Utf8Append(out, char32_t(std::stoul(h, nullptr, 16)));
    return out;
}

std::u32string Key(const std::string& text) {
    std::u32string k;
    Utf8SearchKey(text, k);
    return k;
}

// Cuts the line at '#' and splits the rest at semicolons. A line that is all comment gives no
// fields, which the callers' size checks rely on to skip it. Blanks around a field are kept.
std::vector<std::string> Fields(const std::string& line) {
    std::vector<std::string> f;
    std::string data = line.substr(0, line.find('#'));
    std::istringstream in(data);
    std::string part;
    while (std::getline(in, part, ';')) f.push_back(part);
    return f;
}

}  // namespace

TEST(Folding, EveryLineOfCaseFoldingTxt) {
    std::ifstream in("/usr/share/unicode/CaseFolding.txt");
    ASSERT_TRUE(in) << "install unicode-data (scripts/setup does)";
    std::string line;
    int lines = 0;
    std::map<std::string, std::vector<std::string>> classes;  // full folding -> the characters folding to it
    while (std::getline(in, line)) {
        const std::vector<std::string> f = Fields(line);
        if (f.size() < 3) continue;
        const char32_t code = char32_t(std::stoul(f[0], nullptr, 16));
        // The field still has its leading blank, so the status is its first character that is not
        // a space.
        const char status = f[1].find_first_not_of(' ') != std::string::npos ? f[1][f[1].find_first_not_of(' ')] : ' ';
        const std::string mapping = FromHex(f[2]), text = Utf8FromChar(code);
        SCOPED_TRACE(line);
        ++lines;
        // C lines hold for both foldings, S for the simple one and F for the full one. Lines with
        // another status are counted but not compared.
        if (status == 'C' || status == 'S') {
            EXPECT_EQ(Utf8FromChar(FoldCase(code)), mapping);
        }
        if (status == 'C' || status == 'F') {
            EXPECT_EQ(Key(text), Key(mapping)) << "full folding";
            EXPECT_TRUE(Utf8SameText(text, mapping));
            classes[mapping].push_back(text);
        }
    }
    // Guards against a short or empty file, with which the loop above would pass without checking
    // anything.
    EXPECT_GT(lines, 1400);
    // Every member of a class matches every other and the folded form, also inside a text.
    for (const auto& [folded, members] : classes) {
        // Each member is searched for in both directions: the folded form inside a text with the
        // member, and the member inside a text with the folded form.
        for (const std::string& m : members) {
            EXPECT_TRUE(SearchKeyContains(Key("x " + m + " y"), Key(folded))) << m;
            EXPECT_TRUE(SearchKeyContains(Key("x " + folded + " y"), Key(m))) << m;
            EXPECT_TRUE(Utf8SameText(m, members.front())) << m;
        }
    }
}

TEST(Folding, CanonicallyEquivalentTextsOfNormalizationTestTxtMatch) {
    // Tries the compressed file first, then the plain one. The pipe opens even if neither exists;
    // the line count at the end catches that case.
    FILE* p = popen("bzcat /usr/share/unicode/NormalizationTest.txt.bz2 2>/dev/null || "
                    "cat /usr/share/unicode/NormalizationTest.txt 2>/dev/null", "r");
    ASSERT_NE(p, nullptr);
    std::string all;
    char buf[65536];
    while (size_t got = fread(buf, 1, sizeof buf, p)) all.append(buf, got);
    pclose(p);
    std::istringstream in(all);
    std::string line;
    int lines = 0;
    while (std::getline(in, line)) {
        // Lines starting with '@' are headings between the parts of the file.
        if (line.empty() || line[0] == '@' || line[0] == '#') continue;
        const std::vector<std::string> f = Fields(line);
        if (f.size() < 5) continue;
        SCOPED_TRACE(line);
        ++lines;
        const std::u32string source = Key(FromHex(f[0]));
        // c1, c2 (NFC) and c3 (NFD) are canonically equivalent; so are c4 (NFKC) and c5 (NFKD).
        ASSERT_EQ(Key(FromHex(f[1])), source);
        ASSERT_EQ(Key(FromHex(f[2])), source);
        // The compatibility forms are compared with each other and not with the source, since they
        // can be different characters: a superscript two becomes a plain 2.
        ASSERT_EQ(Key(FromHex(f[3])), Key(FromHex(f[4])));
        // Comparison has to agree with the keys: equivalent texts sort as equal.
        ASSERT_EQ(Utf8CompareText(FromHex(f[1]), FromHex(f[2])), 0);
    }
    EXPECT_GT(lines, 18000) << "NormalizationTest.txt missing or short: install unicode-data";
}

TEST(Folding, FindMatchesWholeCharactersAcrossCaseAndForm) {
    struct Case {
        const char* text;
        const char* needle;
        bool found;
    };
    // A needle matches whole characters, so "cafe" is not found in "café", whether the accent is
    // part of the letter or a separate mark. A malformed byte matches the same byte but no other.
    const Case cases[] = {
        {"\xCE\xBB\xCF\x8C\xCE\xB3\xCE\xBF\xCF\x82", "\xCE\x9B\xCE\x8C\xCE\x93\xCE\x9F\xCE\xA3", true},  // λόγος, ΛΌΓΟΣ
        {"5 \xC2\xB5m", "5 \xCE\xBCm", true},                                                   // micro sign, mu
        {"Stra\xC3\x9F" "e", "STRASSE", true},
        {"STRASSE", "stra\xC3\x9F" "e", true},
        {"\xC5\xBF" "tate", "STATE", true},                                                     // long s
        {"caf\xC3\xA9", "cafe\xCC\x81", true},
        {"cafe\xCC\x81", "caf\xC3\xA9", true},
        {"caf\xC3\xA9", "cafe", false},                                                          // e is not é
        {"cafe\xCC\x81", "cafe", false},
        {"na\xC3\xAFve", "\xC3\x8F", true},
        {"abc", "\xE2\x80\x8D", false},
        {"a\x80" "b", "\x80", true},
        {"a\x81" "b", "\x80", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " / " + c.needle);
        EXPECT_EQ(SearchKeyContains(Key(c.text), Key(c.needle)), c.found);
    }
    EXPECT_TRUE(SearchKeyStartsWith(Key("\xC3\x89t\xC3\xA9"), Key("E\xCC\x81T")));
    // The text starts with É, and a plain E is not a prefix of it.
    EXPECT_FALSE(SearchKeyStartsWith(Key("\xC3\x89t\xC3\xA9"), Key("E")));
    // Sorting: case and form do not order, letters do.
    EXPECT_EQ(Utf8CompareText("STRASSE", "stra\xC3\x9F" "e"), 0);
    // An accented letter sorts after its plain form but before the next letter: cafe, café, caff.
    EXPECT_LT(Utf8CompareText("cafe", "caf\xC3\xA9"), 0);
    EXPECT_LT(Utf8CompareText("caf\xC3\xA9", "caff"), 0);
}
