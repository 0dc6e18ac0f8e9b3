// Grapheme clusters checked against Unicode's own test file (Debian's unicode-data), whole:
// every boundary found stepping forward, the same stepping back, and no boundary inside.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/Grapheme.h"
#include "platform/core/Utf8.h"

namespace {

const char* const kBreakTest = "/usr/share/unicode/auxiliary/GraphemeBreakTest.txt";

struct TBreakCase {
    std::string Text;
    std::vector<size_t> Boundaries;  // byte offsets, the end included
    std::string Line;
};

// Each data line alternates marks and hex code points, so "÷ 0020 ÷ 0020 ÷" becomes a text of two
// spaces with boundaries {1, 2}. Everything from '#' on is dropped, and a line left blank by that
// is no case. A file that can't be opened gives an empty vector, not an error.
std::vector<TBreakCase> ReadBreakTest() {
    std::vector<TBreakCase> cases;
    std::ifstream in(kBreakTest);
    std::string line;
    while (std::getline(in, line)) {
        const std::string data = line.substr(0, line.find('#'));
        if (data.find_first_not_of(" \t") == std::string::npos) continue;
        std::istringstream tokens(data);
        TBreakCase c{{}, {}, line};
        std::string t;
        while (tokens >> t) {
            if (t == "\xC3\xB7") {  // ÷: a boundary here
                // The mark before the first code point is skipped because stepping forward never
                // reports offset 0.
                if (!c.Text.empty()) c.Boundaries.push_back(c.Text.size());
            } else if (t != "\xC3\x97") {  // ×: none
                Utf8Append(c.Text, char32_t(std::stoul(t, nullptr, 16)));
            }
        }
        cases.push_back(std::move(c));
    }
    return cases;
}

}  // namespace

TEST(Grapheme, EveryCaseOfUnicodesBreakTestFileSplitsAsItSays) {
    const std::vector<TBreakCase> cases = ReadBreakTest();
    // Without this the loop below would pass on no cases at all.
    ASSERT_GT(cases.size(), 600u) << kBreakTest << " missing or short: install unicode-data (scripts/setup does)";
    for (const TBreakCase& c : cases) {
        SCOPED_TRACE(c.Line);
        std::vector<size_t> forward;
        // The assignment both advances p and records it, so the end is listed and the start is
        // not.
        for (size_t p = 0; p < c.Text.size();) forward.push_back(p = GraphemeNext(c.Text, p));
        EXPECT_EQ(forward, c.Boundaries);
        std::vector<size_t> back;
        // std::exchange records p before the step back, and inserting at the front keeps the
        // offsets ascending.
        for (size_t p = c.Text.size(); p > 0;) back.insert(back.begin(), std::exchange(p, GraphemePrior(c.Text, p)));
        EXPECT_EQ(back, c.Boundaries);
        EXPECT_EQ(GraphemeCount(c.Text), c.Boundaries.size());
        for (size_t i = 0; i <= c.Text.size(); ++i) {
            size_t start = 0;
            for (size_t b : c.Boundaries)
                if (b <= i) start = b;
            // With boundaries {1, 3}, byte 2 lies inside the second cluster and must give 1.
            ASSERT_EQ(GraphemeBoundary(c.Text, i), i == c.Text.size() ? i : start) << "at byte " << i;
        }
    }
}

TEST(Grapheme, MalformedBytesAreClustersOfTheirOwnAndLongRunsStayLinear) {
    // "e" and its two-byte accent end at 3; the bytes 80 and FF then stand alone, ending at 4 and
    // 5.
    const std::string bad = "e\xCC\x81\x80\xFF" "a";
    std::vector<size_t> b;
    for (size_t p = 0; p < bad.size();) b.push_back(p = GraphemeNext(bad, p));
    EXPECT_EQ(b, (std::vector<size_t>{3, 4, 5, 6}));
    // A long run of non-ASCII text: stepping back from the end looks back a bounded way.
    std::string han;
    // Three bytes each, so one step per character makes 20000 steps over 60000 bytes.
    for (int i = 0; i < 20000; ++i) han += "\xE4\xB8\xAD";
    size_t steps = 0;
    for (size_t p = han.size(); p > 0; p = GraphemePrior(han, p)) ++steps;
    EXPECT_EQ(steps, 20000u);
}
