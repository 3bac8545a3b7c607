// The walk of the model's fields against the directive tables. Every row of each table has sample
// texts, the last line of which the row itself takes. Each piece that a row captures from a line of
// a sample is changed alone, and the description and its comparison must tell every such change
// apart, unless the row never reads the piece or the line is refused and leaves nothing of it: so a
// field that the walk or the comparison lacks, or one that the parser fills from a piece without the
// walk, makes a test fail. The texts of different rows must tell themselves apart too, such as one
// section closed by tags that file it in different lists. (A field that only keeps how a line was
// spelled builds no other model; the list of each class's members beside the walk catches that.)
#include "RewriteConfig/ModelDescription.h"
#include "RewriteConfig/ModelWalk.h"
#include "RewriteConfig/QuillonConfig.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "DirectiveTables.h"
#include "ParseHelpers.h"
#include "RowReading.h"
#include "SafeRegex.h"

using namespace Orvane::Quillon;
using namespace Orvane::Quillon::Detail;
using namespace Orvane::Quillon::Testing;

namespace {

// The texts that show what one row keeps: the set-up's lines, then each text's own, the last of
// which the row takes. A row that keeps nothing leaves the description as the lines before had it;
// any other row changes it with one of its texts at least, and no two of its texts describe alike.
struct RowSamples {
    const char* setUp;
    std::vector<std::string> texts;
    bool keepsNothing = false;
};

const std::vector<RowSamples> kDirectorySamples = {
    {"", {" ", " \t"}, true},
    {"", {"# a comment"}, true},
    {"", {"<FilesMatch ^a>", "<Files ~ ^b>", "<FilesMatch a(>"}},
    {"", {"<Files a>"}},
    {"<Files a>", {"</Files>"}},
    {"<Files a>", {"</Files>"}},
    {"<Files a>", {"RewriteEngine Off"}},
    {"", {"<Orvane>"}},
    {"<Orvane>", {"</Orvane>"}},
    {"<Orvane>", {"ProxyConnectTimeout 5"}},
    {"<Orvane>", {"ProxyReceiveTimeout 5"}},
    {"<Orvane>", {"ProxySendTimeout 5"}},
    {"<Orvane>", {"ProxySuppressErrors Off", "ProxySuppressErrors On"}},
    {"", {"RepeatLimit 5"}},
    {"", {"AllowOverride None", "AllowOverride Limit"}},
    {"", {"RewriteEngine Off", "RewriteEngine On"}},
    {"", {"RewriteOptions inherit", "RewriteOptions # none"}},
    {"", {"RewriteMap m txt:a.txt", "RewriteMap m rnd:a.txt", "RewriteMap m int:a.txt"}},
    {"", {"RewriteBase /a"}},
    // The pattern's prefixes are cut off: the comparisons and the file tests keep the rest.
    {"",
     {"RewriteCond a b", "RewriteCond a !b", "RewriteCond a b [NC]", "RewriteCond a b [OR] # c", "RewriteCond a b [O]",
      "RewriteCond ${m:a} b", "RewriteCond %{HTTP:a} b", "RewriteCond %{a} b", "RewriteCond a =b", "RewriteCond a <b",
      "RewriteCond a >b", "RewriteCond a -dx", "RewriteCond a -fx", "RewriteCond a -sx", "RewriteCond a b [bogus]"}},
    // An unknown flag is kept only in the flags' text; a rule that does not compile stays pending, and
    // the next rule line keeps the flags that it set, though not their text, whether that line's rule
    // compiles or stays pending in turn.
    {"",
     {"RewriteRule ^x$ /y", "RewriteRule !^x$ /y", "RewriteRule ^x$ /y [L] # z",
      "RewriteRule ^x$ /y [F,G,P,N,C,NC,QSA,NE,LP,U,O,CL,CU]", "RewriteRule ^x$ /y [R=302,S=2,CO=n:v:d:5:/p,T=text/a]",
      "RewriteRule ^x$ /y [bogus]", "RewriteRule ^x$ /${m:x}", "RewriteRule ^x$ /%{HTTP:a}", "RewriteRule ^x$ /%{a}",
      "RewriteRule ( /y", "RewriteRule ) /y", "RewriteRule ( /y [CO=n:v:d:5:/p]\nRewriteRule ^x$ /y",
      "RewriteRule ( /y [R=302,S=2,T=text/a]\nRewriteRule ^x$ /y",
      "RewriteRule ( /y [R=302,S=2,CO=n:v:d:5:/p,T=text/a]\nRewriteRule x( /y"}},
    {"", {"RewriteHeader X-A ^x$ /y", "RewriteHeader X-A ^x$ /y [L] # z", "RewriteHeader X-A x( /y"}},
    {"", {"RewriteProxy ^/a http://b/ [D]", "RewriteProxy ^/a http://b/ # z", "RewriteProxy x( http://b/ [D]"}},
    {"", {"RewriteCompatibility2 On", "RewriteCompatibility2 Off"}},
    {"", {"RedirectHanler External", "RedirectHanler Internal"}},
};

// A regular-expression Directory section is entered on the section-kind stack, also when its
// expression does not compile; the Orvane section too. The tag that closes a section picks the list
// that files it: the Location section /a lands in each list by the tag of each closing row (the
// DirectoryMatch row's after a refused tag has put a regular-expression section on the stack).
const std::vector<RowSamples> kVirtualHostSamples = {
    {"", {"<DirectoryMatch ^C:/a>", "<Directory ~ ^C:/b>", "<DirectoryMatch (>"}},
    {"", {"<Directory C:/a>"}},
    {"", {"<Directory C:/a>\n</Directory>", "<Location /a>\n</Directory>"}},
    {"", {"<DirectoryMatch ^C:/a>\n</DirectoryMatch>", "<DirectoryMatch (>\n<Location /a>\n</DirectoryMatch>"}},
    {"", {"<LocationMatch ^/a>", "<Location ~ ^/b>", "<LocationMatch /a(>"}},
    {"", {"<Location /a>"}},
    {"<Location /a>", {"</Location>"}},
    {"<Location /a>", {"RewriteEngine Off"}},
    {"", {"RewriteEngine Off", "<Orvane>"}},
    // Code page 1252 text: the paths differ in one accented letter.
    {"", {"RewriteLog C:/a.log", "RewriteLog C:/\xe9.log", "RewriteLog C:/\xe8.log"}},
    {"", {"RewriteLogLevel 3"}},
    {"", {"AccessFileName a", "AccessFileName a b", "AccessFileName b a"}},
};

// A name that a later section repeats stays with the first; one section may take several names.
// The last two texts differ only in which host the name c refers to.
const std::vector<RowSamples> kServerSamples = {
    {"<VirtualHost a>", {"RewriteEngine Off"}},
    {"", {"RewriteLogLevel 3"}},
    {"",
     {"<VirtualHost b>", "<VirtualHost b:80>", "<VirtualHost a>\n</VirtualHost>\n<VirtualHost a>",
      "<VirtualHost a c>\n</VirtualHost>\n<VirtualHost b>", "<VirtualHost a>\n</VirtualHost>\n<VirtualHost b c>"}},
    {"<VirtualHost a>", {"</VirtualHost>"}},
    {"", {"NotifyOrder = LOW"}},
    {"", {"NotifyOrder = MEDIUM"}},
    {"NotifyOrder = LOW", {"NotifyOrder = HIGH"}},
    {"", {"ErrorLog C:/a.log", "ErrorLog C:/\xe9.log", "ErrorLog C:/\xe8.log"}},
    {"", {"LogLevel debug", "LogLevel warn"}},
};

// The pieces that their row never reads, by the keyword of the row that captures them and their
// group. Such a word may still decide which row takes the line: outside a regular-expression section
// "</Directory>" files the section in another list than "</DirectoryMatch>", which the texts of the
// two closing rows tell apart.
struct NotKept {
    const char* keyword;
    std::size_t group;
    const char* why;
};

const NotKept kNotKept[] = {
    {"#", 1, "a comment line means nothing"},
    {"/files", 1, "</Files> and </FilesMatch> file the open section in the one list of Files sections"},
    {"/directory", 1, "the row files the open section in the list of DirectoryMatch sections for either word"},
    {"/location", 1, "</Location> and </LocationMatch> file the open section in the one list of Location sections"},
    {"rewritecond", 4, "a comment after a directive means nothing"},
    {"rewriterule", 4, "a comment after a directive means nothing"},
    {"rewriteheader", 5, "a comment after a directive means nothing"},
    {"rewriteproxy", 4, "a comment after a directive means nothing"},
};

// What a refused line leaves in the model, by the keyword of its row and the group of the piece: a
// rule that does not compile stays pending with its pieces, until the next line of the row replaces
// its pattern and substitution; the flags that it set stay with that line's rule, though their text
// does not. A refused line of any other row leaves nothing of what it read.
struct LeftWhenRefused {
    const char* keyword;
    std::size_t group;
    bool replacedByTheRowsNextLine;
};

const LeftWhenRefused kLeftWhenRefused[] = {
    {"rewriterule", 1, true},
    {"rewriterule", 2, true},
    {"rewriterule", 3, false},
};

// The rows whose texts another row takes, or none.
struct TakenElsewhere {
    const char* table;
    std::size_t row;
    std::size_t takenBy;
    const char* why;
};

const TakenElsewhere kTakenElsewhere[] = {
    {"directory level", 5, 4, "the row before it takes every line that it matches, in the same places"},
    {"page's server", 0, 1, "the page opens no virtual host: its server level reads the lines"},
    {"page's server", 2, kNoRow, "the page does not know the virtual-host tags"},
    {"page's server", 3, kNoRow, "the page does not know the virtual-host tags"},
};

std::size_t TakerOf(const char* table, std::size_t row)
{
    for (const TakenElsewhere& entry : kTakenElsewhere)
        if (std::strcmp(entry.table, table) == 0 && entry.row == row)
            return entry.takenBy;
    return row;
}

const NotKept* FindNotKept(const char* keyword, std::size_t group)
{
    for (const NotKept& entry : kNotKept)
        if (keyword != nullptr && std::strcmp(entry.keyword, keyword) == 0 && entry.group == group)
            return &entry;
    return nullptr;
}

// The entry for the piece of the refused line of the reading, where the rest of the text does not
// replace it; else none.
const LeftWhenRefused* FindLeftWhenRefused(const char* keyword, std::size_t group,
                                           const std::vector<LineReading>& readings, std::size_t line)
{
    bool rowTakesALaterLine = false;
    for (std::size_t l = line + 1; l < readings.size(); ++l)
        rowTakesALaterLine = rowTakesALaterLine || readings[l].row == readings[line].row;
    for (const LeftWhenRefused& entry : kLeftWhenRefused)
        if (keyword != nullptr && std::strcmp(entry.keyword, keyword) == 0 && entry.group == group)
            return entry.replacedByTheRowsNextLine && rowTakesALaterLine ? nullptr : &entry;
    return nullptr;
}

const TableOf<Htaccess> kDirectoryLevel{"directory level", kDirectoryTable, kDirectoryTableSize};
const TableOf<VirtualHostHtaccess> kVirtualHost{"virtual host", kVirtualHostTable, kVirtualHostTableSize};
const TableOf<QuillonConfig> kServer{"server", kServerTable, kServerTableSize};
const TableOf<QuillpageConfig> kPageServer{"page's server", kServerTable, kServerTableSize};

std::string Joined(const std::vector<std::string>& lines)
{
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i)
        text += (i == 0 ? "" : "\n") + lines[i];
    return text;
}

bool IsAsciiLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// The next letter or digit of the same kind and case, the last one going round to the first; any
// other character as it is.
char NextOfItsKind(char c)
{
    if (c == 'z' || c == 'Z' || c == '9')
        return static_cast<char>(c == '9' ? '0' : c - 25);
    if (IsAsciiLetter(c) || (c >= '0' && c <= '8'))
        return static_cast<char>(c + 1);
    return c;
}

// The flags that are written with either of two words.
std::vector<std::pair<std::string, std::string>> FlagSynonyms()
{
    std::vector<std::pair<std::string, std::string>> synonyms;
    for (std::size_t i = 0; i < kRuleFlagTableSize; ++i)
        if (kRuleFlags[i].word != nullptr && kRuleFlags[i].longWord != nullptr)
            synonyms.emplace_back(kRuleFlags[i].word, kRuleFlags[i].longWord);
    for (std::size_t i = 0; i < kCondFlagTableSize; ++i)
        if (kCondFlags[i].shortWord != nullptr)
            synonyms.emplace_back(kCondFlags[i].shortWord, kCondFlags[i].word);
    return synonyms;
}

// The piece with one change: each letter or digit changed alone, and each word of letters that names
// a flag written with the flag's other word.
std::vector<std::string> ChangedPieces(const std::string& piece)
{
    static const std::vector<std::pair<std::string, std::string>> synonyms = FlagSynonyms();
    std::vector<std::string> changed;
    for (std::size_t i = 0; i < piece.size(); ++i) {
        if (NextOfItsKind(piece[i]) != piece[i]) {
            changed.push_back(piece);
            changed.back()[i] = NextOfItsKind(piece[i]);
        }
    }
    for (std::size_t begin = 0; begin < piece.size();) {
        std::size_t end = begin;
        while (end < piece.size() && IsAsciiLetter(piece[end]))
            ++end;
        std::string word = piece.substr(begin, end - begin);
        LowerCase(word);
        for (const auto& pair : synonyms) {
            const std::string* other = word == pair.first ? &pair.second : word == pair.second ? &pair.first : nullptr;
            if (other != nullptr)
                changed.push_back(piece.substr(0, begin) + *other + piece.substr(end));
        }
        begin = end == begin ? end + 1 : end;
    }
    return changed;
}

// Whether the second reading is the first but for the one piece: the same rows decided alike on the
// same lines, and they captured the same pieces but that one, which differs.
template <class Container>
bool DiffersInPieceAlone(const TextReading<Container>& a, const TextReading<Container>& b, std::size_t line,
                         std::size_t piece)
{
    if (a.readings.size() != b.readings.size())
        return false;
    for (std::size_t l = 0; l < a.readings.size(); ++l) {
        const LineReading& x = a.readings[l];
        const LineReading& y = b.readings[l];
        if (x.row != y.row || x.accepted != y.accepted || x.pieces.size() != y.pieces.size())
            return false;
        for (std::size_t p = 0; p < x.pieces.size(); ++p)
            if ((x.pieces[p] == y.pieces[p]) == (l == line && p == piece))
                return false;
    }
    return true;
}

template <class Container>
struct Sample {
    TextReading<Container> reading;
    std::string description;
    std::string setUpDescription;
};

// The lines up to the one at end.
std::string Before(const std::vector<std::string>& lines, std::size_t end)
{
    return Joined(std::vector<std::string>(lines.begin(), lines.begin() + end));
}

template <class Container>
Sample<Container> ReadSample(const TableOf<Container>& table, const std::string& setUp, const std::string& text)
{
    Sample<Container> sample;
    sample.reading = ReadText(table, setUp.empty() ? text : setUp + "\n" + text);
    const std::vector<std::string>& lines = sample.reading.lines;
    sample.description = DescribeModel(*sample.reading.model);
    sample.setUpDescription = DescribeModel(*ReadText(table, Before(lines, lines.empty() ? 0 : lines.size() - 1)).model);
    return sample;
}

// No two of the samples describe alike, and none's model matches another's description.
template <class Container>
void ExpectAllTellApart(const std::vector<const Sample<Container>*>& samples)
{
    for (const Sample<Container>* a : samples) {
        for (const Sample<Container>* b : samples) {
            if (a == b)
                continue;
            EXPECT_TRUE(a->description != b->description)
                << "two texts describe alike:\n" << Joined(a->reading.lines) << "\n---\n" << Joined(b->reading.lines);
            EXPECT_FALSE(MatchesDescription(*a->reading.model, b->description))
                << "the comparison calls two texts the same:\n" << Joined(a->reading.lines) << "\n---\n" << Joined(b->reading.lines);
        }
    }
}

// What the pieces of a table's samples showed: which pieces of each row were captured, and which
// entries of the lists of pieces not kept and of pieces left by refused lines were met.
struct PieceRecord {
    std::map<std::size_t, std::size_t> groupsOfRow;
    std::set<std::pair<std::size_t, std::size_t>> captured;
    std::set<const NotKept*> notKeptMet;
    std::set<const LeftWhenRefused*> leftMet;
};

// Each piece of each line of the sample that a row took: a piece that the model does not keep is
// not read by its row; every other piece of an accepted line is read, and so is every piece that a
// refused line leaves in the model. Each text that differs from the sample in such a piece alone
// (the piece with one letter or digit changed, a flag written with its other word, another text of
// the row) describes otherwise and does not match the sample's description; where a refused line
// leaves nothing of the piece, it describes alike.
template <class Container>
void ExpectEveryPieceShows(const TableOf<Container>& table, const Sample<Container>& sample,
                           const std::vector<Sample<Container>>& rowTexts, PieceRecord& record)
{
    for (std::size_t l = 0; l < sample.reading.lines.size(); ++l) {
        const LineReading& read = sample.reading.readings[l];
        if (read.row == kNoRow)
            continue;
        const char* const keyword = table.rows[read.row].expression.keyword;
        record.groupsOfRow[read.row] = read.pieces.size();
        for (std::size_t p = 0; p < read.pieces.size(); ++p) {
            const Piece& piece = read.pieces[p];
            if (!piece.matched)
                continue;
            record.captured.emplace(read.row, p);
            SCOPED_TRACE("line " + std::to_string(l + 1) + (read.accepted ? "" : " (refused)") + ", row " +
                         std::to_string(read.row) + ", piece " + std::to_string(p + 1) + " '" + piece.text + "'");
            TextReading<Container> before = ReadText(table, Before(sample.reading.lines, l));
            const bool reads = ReadsPiece(table, read.row, *before.model, sample.reading.lines[l], p);
            const NotKept* notKept = FindNotKept(keyword, p + 1);
            if (notKept != nullptr) {
                record.notKeptMet.insert(notKept);
                EXPECT_FALSE(reads) << "the row reads a piece listed as not kept (" << notKept->why << ")";
                continue;
            }
            const LeftWhenRefused* left =
                read.accepted ? nullptr : FindLeftWhenRefused(keyword, p + 1, sample.reading.readings, l);
            const bool shows = read.accepted || left != nullptr;
            if (left != nullptr)
                record.leftMet.insert(left);
            EXPECT_TRUE(reads || !shows) << "the row does not read this piece: list it as not kept, and say why";
            std::vector<std::vector<std::string>> variants;
            for (const std::string& changed : ChangedPieces(piece.text)) {
                variants.push_back(sample.reading.lines);
                std::string& line = variants.back()[l];
                line = line.substr(0, piece.begin) + changed + line.substr(piece.begin + piece.text.size());
            }
            for (const Sample<Container>& other : rowTexts)
                variants.push_back(other.reading.lines);
            std::size_t tried = 0;
            for (const std::vector<std::string>& lines : variants) {
                const TextReading<Container> variant = ReadText(table, Joined(lines));
                if (!DiffersInPieceAlone(sample.reading, variant, l, p))
                    continue;
                ++tried;
                if (!shows) {
                    EXPECT_TRUE(DescribeModel(*variant.model) == sample.description)
                        << "the refused line leaves this piece in the model: list it as left\n" << Joined(lines);
                    continue;
                }
                EXPECT_TRUE(DescribeModel(*variant.model) != sample.description)
                    << "the walk misses this piece; alike:\n" << Joined(lines);
                EXPECT_FALSE(MatchesDescription(*variant.model, sample.description))
                    << "the comparison misses this piece; called the same:\n" << Joined(lines);
            }
            EXPECT_TRUE(tried != 0 || !shows)
                << "no text differs from the sample in this piece alone: give the row one";
        }
    }
}

template <class Container>
void ExpectEveryRowShows(const TableOf<Container>& table, const std::vector<RowSamples>& samples)
{
    SCOPED_TRACE(table.name);
    // A row added to the table needs its samples here.
    ASSERT_EQ(samples.size(), table.size);
    PieceRecord record;
    std::vector<std::vector<Sample<Container>>> rows(table.size);
    for (std::size_t i = 0; i < table.size; ++i) {
        for (const std::string& text : samples[i].texts)
            rows[i].push_back(ReadSample(table, samples[i].setUp, text));
    }
    std::vector<const Sample<Container>*> changing;
    std::set<std::string> changingTexts;
    for (std::size_t i = 0; i < table.size; ++i) {
        const std::size_t taker = TakerOf(table.name, i);
        std::vector<const Sample<Container>*> own;
        bool changes = false;
        for (const Sample<Container>& sample : rows[i]) {
            const std::string text = Joined(sample.reading.lines);
            SCOPED_TRACE("row " + std::to_string(i) + ": " + text);
            EXPECT_EQ(sample.reading.readings.back().row, taker) << "the row does not take the text's last line";
            // The rows read the text as the parser does.
            Container parsed;
            Parse(parsed, text);
            EXPECT_TRUE(DescribeModel(parsed) == sample.description) << "the parser reads the text otherwise";
            EXPECT_TRUE(MatchesDescription(*sample.reading.model, sample.description));
            if (samples[i].keepsNothing) {
                EXPECT_TRUE(sample.description == sample.setUpDescription) << "keeps something";
            }
            ExpectEveryPieceShows(table, sample, rows[i], record);
            own.push_back(&sample);
            changes = changes || sample.description != sample.setUpDescription;
            if (sample.description != sample.setUpDescription && changingTexts.insert(text).second)
                changing.push_back(&sample);
        }
        if (taker == kNoRow || samples[i].keepsNothing)
            continue;
        EXPECT_TRUE(changes) << "row " << i << ": the walk misses what the row keeps";
        SCOPED_TRACE("row " + std::to_string(i));
        ExpectAllTellApart(own);
    }
    // Every text that changes what its set-up built tells itself apart from all of them, also from
    // those of other rows.
    SCOPED_TRACE("the whole table");
    ExpectAllTellApart(changing);
    // Every piece that a row captures is in a text of its own.
    for (const auto& row : record.groupsOfRow)
        for (std::size_t p = 0; p < row.second; ++p)
            EXPECT_EQ(record.captured.count({row.first, p}), 1u)
                << "no sample of row " << row.first << " captures its piece " << p + 1;
    for (const NotKept& entry : kNotKept) {
        for (std::size_t i = 0; i < table.size; ++i) {
            const char* keyword = table.rows[i].expression.keyword;
            if (keyword != nullptr && std::strcmp(keyword, entry.keyword) == 0 &&
                record.groupsOfRow.count(i) != 0 && entry.group <= record.groupsOfRow[i]) {
                EXPECT_EQ(record.notKeptMet.count(&entry), 1u)
                    << "no sample captures the piece listed as not kept: " << entry.keyword << " " << entry.group;
            }
        }
    }
    for (const LeftWhenRefused& entry : kLeftWhenRefused) {
        for (std::size_t i = 0; i < table.size; ++i) {
            const char* keyword = table.rows[i].expression.keyword;
            if (keyword != nullptr && std::strcmp(keyword, entry.keyword) == 0) {
                EXPECT_EQ(record.leftMet.count(&entry), 1u)
                    << "no refused line of a sample leaves the piece listed as left: " << entry.keyword << " "
                    << entry.group;
            }
        }
    }
}

TEST(ModelWalk, EveryPieceOfEveryDirectoryLevelRowShows)
{
    ExpectEveryRowShows(kDirectoryLevel, kDirectorySamples);
}

TEST(ModelWalk, EveryPieceOfEveryVirtualHostRowShows)
{
    ExpectEveryRowShows(kVirtualHost, kVirtualHostSamples);
}

TEST(ModelWalk, EveryPieceOfEveryServerRowShows)
{
    ExpectEveryRowShows(kServer, kServerSamples);
}

TEST(ModelWalk, EveryPieceOfEveryServerRowShowsAsThePageReadsIt)
{
    ExpectEveryRowShows(kPageServer, kServerSamples);
}

// The fields that no line sets, only the constructor from the file's name: each shows too.
TEST(ModelWalk, FieldsSetOnlyAtConstructionShowInTheDescription)
{
    const Htaccess plain(L"C:\\site\\.htaccess");
    const std::string before = DescribeModel(plain);
    Htaccess otherName(L"C:\\site\\.htaccess");
    otherName.fileName = L"C:\\site\\other.conf";
    Htaccess otherFolder(L"C:\\site\\.htaccess");
    otherFolder.fileDirectory = L"C:\\other\\";
    EXPECT_NE(DescribeModel(otherName), before);
    EXPECT_NE(DescribeModel(otherFolder), before);
    EXPECT_NE(DescribeModel(otherName), DescribeModel(otherFolder));
    EXPECT_FALSE(MatchesDescription(otherName, before));
    EXPECT_FALSE(MatchesDescription(otherFolder, before));
}

// The kinds that a walk reports, and the names of the classes that it does not know.
class KindRecorder {
public:
    std::set<ModelKind> kinds;
    std::set<std::string> unknown;

    void Kind(ModelKind kind, const char* name)
    {
        kinds.insert(kind);
        if (kind == ModelKind::Unknown)
            unknown.insert(name);
    }
    void Number(const char*, std::int64_t) {}
    void Text(const char*, const std::string&) {}
    void Text(const char*, const std::wstring&) {}
    void Expression(const char*, const boost::regex&, const std::string&) {}
    void Flags(std::initializer_list<ModelFlag>) {}
    void Begin(const char*) {}
    void End() {}
    bool Differs() const { return false; }
};

template <class Container>
void RecordKinds(const std::vector<RowSamples>& samples, KindRecorder& recorder)
{
    for (const RowSamples& row : samples) {
        for (const std::string& text : row.texts) {
            Container container;
            Parse(container, std::string(row.setUp) + "\n" + text);
            ModelWalk<KindRecorder>(recorder).Container(container);
        }
    }
}

template <std::size_t N>
void ExpectAllSeen(const ModelClass (&family)[N], const KindRecorder& recorder)
{
    for (const ModelClass& known : family)
        EXPECT_EQ(recorder.kinds.count(known.kind), 1u) << "no sample builds an object of the kind '" << known.name << "'";
}

// Every object the samples build is of a class the walk knows, and every class it knows is among
// them.
TEST(ModelWalk, KnowsTheClassOfEveryObjectTheSamplesBuild)
{
    KindRecorder recorder;
    RecordKinds<Htaccess>(kDirectorySamples, recorder);
    RecordKinds<VirtualHostHtaccess>(kVirtualHostSamples, recorder);
    RecordKinds<QuillonConfig>(kServerSamples, recorder);
    RecordKinds<QuillpageConfig>(kServerSamples, recorder);
    EXPECT_EQ(recorder.unknown, std::set<std::string>());
    ExpectAllSeen(kContainerClasses, recorder);
    ExpectAllSeen(kRuleClasses, recorder);
    ExpectAllSeen(kTestClasses, recorder);
}

}
