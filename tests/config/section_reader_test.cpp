// Reading a section: which lines are headers, how entry lines split, where a section
// ends, and lines longer than the line buffer.
#include <string>
#include <utility>
#include <vector>

#include "config_fixture.h"

namespace zt7310::testing {
namespace {

using namespace std::string_literals;
using Entries = std::vector<std::pair<std::string, std::string>>;

// Flattens an EntryTable into key/value pairs in iteration order, so whole tables compare with
// EXPECT_EQ and a failure prints both sides; an empty table gives an empty vector.
Entries entriesOf(const EntryTable& table) {
    Entries entries;
    for (const Entry& entry : table) entries.emplace_back(entry.key, entry.value);
    return entries;
}

// Each test writes the configuration with writeConfig, then calls read, which fills the table and
// returns whether the section was found.
class SectionReaderTest : public ConfigTest {
protected:
    // Reads the section and returns its entries; fails the test when it is missing.
    Entries readFound(const std::string& file, const std::string& section) {
        writeConfig(file);
        EntryTable table;
        // EXPECT rather than ASSERT lets the helper return a value; on a miss the test goes on and
        // compares whatever the table holds.
        EXPECT_TRUE(read(section, table)) << "section " << section << " not found";
        return entriesOf(table);
    }
};

// One header case: the line written before "K=V", whether read should find the section, and the
// wanted name, which is P1 unless given.
struct HeaderCase {
    const char* what;
    std::string headerLine;
    bool found;
    std::string section = "P1";
};

// The cases fix the header rules: the name runs from the first '[' to the first ']', untrimmed and
// case-sensitive. A ';' anywhere before that ']' rejects the line, as does a ']' before the first
// '['. Text outside the brackets, even "K=" or a trailing CR, is ignored.
TEST_F(SectionReaderTest, RecognisesHeaderLines) {
    const HeaderCase cases[] = {
        {"plain header", "[P1]", true},
        {"text around the brackets", "  [P1] text", true},
        {"no closing bracket", "[P1", false},
        {"semicolon before the brackets", "; [P1]", false},
        {"semicolon between the brackets", "[P1;x]", false},
        {"semicolon after the brackets", "[P1] ;note", true},
        {"different case", "[p1]", false},
        {"first ']' before the first '['", "]x[P1]", false},
        {"name ends at the first ']'", "[P1]x]", true},
        {"name is not trimmed", "[ P1]", false},
        {"longer name", "[P12]", false},
        {"header inside an entry line", "K=[P1]", true},
        {"line end CR LF", "[P1]\r", true},
        {"semicolon in the wanted name", "[P;1]", false, "P;1"},
        {"semicolon before a name with one", "x;[P;1]", false, "P;1"},
        {"wanted name with a bracket", "[P[1]", true, "P[1"},
    };
    // ASSERT_EQ ends the whole test at the first wrong found/missing answer, because checking
    // entries after a wrong answer would only add noise.
    for (const HeaderCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The file is rewritten for every case, so one case's header cannot satisfy another.
        writeConfig(c.headerLine + "\nK=V\n");
        EntryTable table;
        ASSERT_EQ(read(c.section, table), c.found);
        if (c.found) {
            EXPECT_EQ(entriesOf(table), (Entries{{"K", "V"}}));
        }
    }
}

// Each read searches from the top of the file and skips the comment line before the first header.
// The blank lines end A and B before the next header.
TEST_F(SectionReaderTest, FindsTheWantedSectionAmongOthers) {
    const std::string file =
        "; comment before the first section\n"
        "[A]\nK=a\n\n"
        "[B]\nK=b\nL=b2\n\n"
        "[C]\nK=c\n";
    EXPECT_EQ(readFound(file, "A"), (Entries{{"K", "a"}}));
    EXPECT_EQ(readFound(file, "B"), (Entries{{"K", "b"}, {"L", "b2"}}));
    EXPECT_EQ(readFound(file, "C"), (Entries{{"K", "c"}}));
}

TEST_F(SectionReaderTest, UsesTheFirstOfTwoEquallyNamedSections) {
    // The read stops at the first matching header, so the second [S] and its entry are never
    // reached.
    EXPECT_EQ(readFound("[S]\nK=first\n\n[S]\nK=second\n", "S"), (Entries{{"K", "first"}}));
}

TEST_F(SectionReaderTest, TakesAHeaderFromAnEntryLineOfAnotherSection) {
    // "K=[S]" inside section A already counts as the header of S. So L=1 is read, then the blank
    // line ends the section before the real [S].
    EXPECT_EQ(readFound("[A]\nK=[S]\nL=1\n\n[S]\nM=2\n", "S"), (Entries{{"L", "1"}}));
}

struct SplitCase {
    std::string line;
    std::string key;
    std::string value;
};

// The key ends at an '='. The value ends at the next '=' or the line end, and a run of '=' counts
// as one. A line starting with '=' keeps those signs in the key unless it is all '='. Trailing CRs
// leave only the value; spaces, tabs, escapes and high bytes stay as written.
TEST_F(SectionReaderTest, SplitsEntryLinesAtEqualsSigns) {
    const SplitCase cases[] = {
        {"KEY=\\0033@", "KEY", "\\0033@"},
        {"A = B", "A ", " B"},
        {"=X", "=X", ""},
        {"=A=B", "=A", "B"},
        {"==A=B", "==A", "B"},
        {"A==B", "A", "B"},
        {"A=B=Z", "A", "B"},
        {"A=B==Z=Y", "A", "B"},
        {"A=", "A", ""},
        {"A=B=", "A", "B"},
        {"===", "", ""},
        {"=", "", ""},
        {"ALL KEY", "ALL KEY", ""},
        {";note=1", ";note", "1"},
        {" [P2]", " [P2]", ""},
        {"A=B  ", "A", "B  "},
        {"A=B\r", "A", "B"},
        {"A=B\r\r", "A", "B"},
        {"A\r=B", "A\r", "B"},
        {"\t=\t", "\t", "\t"},
        {"\xBB\xD8\xB3\xB5=\xA3\xA4", "\xBB\xD8\xB3\xB5", "\xA3\xA4"},
    };
    for (const SplitCase& c : cases) {
        // Hex in the trace because lines hold CRs, tabs and high bytes. NEXT=1 after each line
        // shows the line neither ends the section nor swallows the next one.
        SCOPED_TRACE("line: " + toHex(c.line));
        EXPECT_EQ(readFound("[S]\n" + c.line + "\nNEXT=1\n", "S"), (Entries{{c.key, c.value}, {"NEXT", "1"}}));
    }
}

struct SectionCase {
    const char* what;
    std::string file;
    Entries entries;
};

// A section ends at a blank line (empty or only CRs) or at any line whose first byte is '['. Lines
// of spaces or starting with ';' or a space are entries. End of file also ends a section, even
// without a line end.
TEST_F(SectionReaderTest, EndsASectionWhereItShould) {
    const SectionCase cases[] = {
        {"blank line", "[S]\nA=1\n\nB=2\n", {{"A", "1"}}},
        {"blank line of CR LF", "[S]\r\nA=1\r\n\r\nB=2\r\n", {{"A", "1"}}},
        {"blank line of several CRs", "[S]\nA=1\n\r\r\nB=2\n", {{"A", "1"}}},
        {"blank line right after the header", "[S]\n\nA=1\n", {}},
        {"next header", "[S]\nA=1\n[T]\nB=2\n", {{"A", "1"}}},
        {"any line starting with '['", "[S]\nA=1\n[no header\nB=2\n", {{"A", "1"}}},
        {"'[' after a blank does not end it", "[S]\nA=1\n [P2]\nB=2\n", {{"A", "1"}, {" [P2]", ""}, {"B", "2"}}},
        {"';' lines are entries", "[S]\n;note\nA=1\n", {{";note", ""}, {"A", "1"}}},
        {"space-only line is an entry", "[S]\nA=1\n \nB=2\n", {{"A", "1"}, {" ", ""}, {"B", "2"}}},
        {"end of file without a line end", "[S]\nA=1\nB=2", {{"A", "1"}, {"B", "2"}}},
        {"header as the last line", "[S]", {}},
        {"header with nothing after it", "[S]\n", {}},
        {"equal keys are all kept", "[S]\nA=1\nA=2\n", {{"A", "1"}, {"A", "2"}}},
    };
    for (const SectionCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(readFound(c.file, "S"), c.entries);
    }
}

TEST_F(SectionReaderTest, ReadsLongLinesInPiecesOf1023Bytes) {
    // 1023 bytes fill one read; the line end then comes as a blank piece of its own.
    const std::string exact(1023, 'K');
    // 1023 'K' fill a piece, so the "\n" arrives as an empty piece, which ends the section and
    // loses B=2.
    EXPECT_EQ(readFound("[S]\n" + exact + "\nB=2\n", "S"), (Entries{{exact, ""}}));

    const std::string fits(1022, 'K');
    // 1022 bytes plus the line end fit in one piece, so the line reads normally.
    EXPECT_EQ(readFound("[S]\n" + fits + "\nB=2\n", "S"), (Entries{{fits, ""}, {"B", "2"}}));

    // 1500 + 1 + 999 bytes: the pieces hold 1023, 1023 and 454 bytes.
    const std::string longLine = std::string(1500, 'K') + "=" + std::string(999, 'V');
    // Trace: piece one is 1023 'K' with no '=', so it becomes a key with an empty value. Piece two
    // is 477 'K', '=' and 545 'V' (1023 bytes). Piece three is the remaining 454 'V' up to the
    // line end.
    EXPECT_EQ(readFound("[S]\n" + longLine + "\nB=2\n", "S"),
              (Entries{{std::string(1023, 'K'), ""},
                       {std::string(477, 'K'), std::string(545, 'V')},
                       {std::string(454, 'V'), ""},
                       {"B", "2"}}));
}

TEST_F(SectionReaderTest, ExaminesEveryPieceOfALongLineForAHeader) {
    // The 1023 'x' fill the first piece, so "[S]" starts a piece of its own and is recognised.
    EXPECT_EQ(readFound(std::string(1023, 'x') + "[S]\nA=1\n", "S"), (Entries{{"A", "1"}}));

    // The header straddles two pieces: neither is a header.
    writeConfig(std::string(1022, 'x') + "[S]\nA=1\n");
    EntryTable table;
    EXPECT_FALSE(read("S", table));
}

TEST_F(SectionReaderTest, ReadsEveryEntryOfALargeSection) {
    std::string file = "[S]\n";
    Entries expected;
    // 1000 entries show no limit below that on a section's size. The blank line after them ends S
    // before [T].
    for (int i = 0; i < 1000; ++i) {
        file += "K" + std::to_string(i) + "=V" + std::to_string(i) + "\n";
        expected.emplace_back("K" + std::to_string(i), "V" + std::to_string(i));
    }
    EXPECT_EQ(readFound(file + "\n[T]\nX=1\n", "S"), expected);
}

TEST_F(SectionReaderTest, LeavesTheTableAloneWhenTheSectionIsMissing) {
    writeConfig("[S]\nA=1\n");
    EntryTable table;
    ASSERT_TRUE(read("S", table));
    // Failed reads, including one for the empty name, leave the table from the earlier successful
    // read as it was.
    EXPECT_FALSE(read("T", table));
    EXPECT_FALSE(read("", table));
    EXPECT_EQ(entriesOf(table), (Entries{{"A", "1"}}));
    // A missing section is the loader's to report: nothing is logged.
    EXPECT_FALSE(fileExists("log.txt"));
}

TEST_F(SectionReaderTest, ReplacesTheWholeTableWhenTheSectionIsFound) {
    writeConfig("[S]\nA=1\nB=2\nC=3\n\n[T]\nD=4\n");
    EntryTable table;
    ASSERT_TRUE(read("S", table));
    ASSERT_TRUE(read("T", table));
    // A found section replaces the table rather than appending to it: S's three entries are gone
    // after reading T.
    EXPECT_EQ(entriesOf(table), (Entries{{"D", "4"}}));
}

}  // namespace
}  // namespace zt7310::testing
