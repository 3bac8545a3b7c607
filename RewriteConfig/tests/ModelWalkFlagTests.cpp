// The walk of the model's fields against the flag tables of rules, proxy rules and conditions: every
// row of each table is sampled with its own words (or, for a row with an expression, with flags that
// the row takes), and each sample shows in the walk apart from the flags' text, which every flag
// changes: a flag whose field the walk lacks makes the test fail.
#include "RewriteConfig/ModelWalk.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "DirectiveTables.h"
#include "ParseHelpers.h"
#include "SafeRegex.h"

using namespace Orvane::Quillon;
using namespace Orvane::Quillon::Detail;

namespace {

constexpr std::size_t kNoFlagRow = static_cast<std::size_t>(-1);

// What a walk shows of a model, but for the flags' own text: every flag changes that text, whether
// or not the walk sees the field the flag sets.
class AllButFlagsText {
public:
    std::string shown;

    void Kind(ModelKind kind, const char*) { Add("kind", static_cast<std::int64_t>(kind)); }
    void Number(const char* name, std::int64_t value) { Add(name, value); }
    void Text(const char* name, const std::string& text)
    {
        if (std::string(name) != "flags text")
            shown += std::string(name) + "='" + text + "' ";
    }
    void Text(const char* name, const std::wstring& text) { Add(name, static_cast<std::int64_t>(text.size())); }
    void Expression(const char* name, const boost::regex& regex, const std::string& source)
    {
        shown += std::string(name) + "=" + (regex.empty() ? "none" : source + "/" + std::to_string(regex.flags())) + " ";
    }
    void Flags(std::initializer_list<ModelFlag> flags)
    {
        for (const ModelFlag& flag : flags)
            Add(flag.name, flag.value);
    }
    void Begin(const char* name) { shown += std::string(name) + "{ "; }
    void End() { shown += "} "; }
    bool Differs() const { return false; }

private:
    void Add(const char* name, std::int64_t value) { shown += std::string(name) + "=" + std::to_string(value) + " "; }
};

std::string ShownButFlagsText(const std::string& text)
{
    Htaccess container;
    Parse(container, text);
    AllButFlagsText visitor;
    ModelWalk<AllButFlagsText>(visitor).Container(container);
    return visitor.shown;
}

std::string Upper(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    return text;
}

// A flag as its rule reads it: the flags' text in lower case.
std::string Lowered(std::string flag)
{
    return LowerCase(flag);
}

// The rule flags that the rows with an expression take; a row of words is written with its words.
const std::vector<std::pair<const LineExpression*, std::vector<std::string>>> kExpressionFlagSamples = {
    {&kRedirectFlag, {"R", "redirect=301"}},
    {&kSkipFlag, {"S=2", "skip=3"}},
    {&kCookieFlag, {"CO=n:v", "cookie=n:v:d:5:/p"}},
    {&kTypeFlag, {"T=text/a", "type=text/b"}},
};

std::vector<std::string> SamplesOf(const RuleFlag& row)
{
    if (row.expression == nullptr) {
        std::vector<std::string> words = {Upper(row.word)};
        if (row.longWord != nullptr)
            words.push_back(row.longWord);
        return words;
    }
    for (const auto& entry : kExpressionFlagSamples)
        if (entry.first == row.expression)
            return entry.second;
    ADD_FAILURE() << "no sample of the rule flag row with the expression " << row.expression->text;
    return {};
}

// The row of a flag table that takes a flag, as written in a line: the first row that applies to it
// once the flags' text is in lower case.
std::size_t RuleFlagRowOf(const std::string& flag)
{
    const std::string piece = Lowered(flag);
    for (std::size_t i = 0; i < kRuleFlagTableSize; ++i) {
        const RuleFlag& row = kRuleFlags[i];
        Captures what;
        if (row.expression != nullptr ? row.expression->Match(LineText(piece), what) : row.NamedBy(piece))
            return i;
    }
    return kNoFlagRow;
}

std::size_t ProxyFlagRowOf(const std::string& flag)
{
    for (std::size_t i = 0; i < kProxyFlagTableSize; ++i)
        if (Lowered(flag) == kProxyFlags[i].word)
            return i;
    return kNoFlagRow;
}

std::size_t CondFlagRowOf(const std::string& flag)
{
    for (std::size_t i = 0; i < kCondFlagTableSize; ++i)
        if (kCondFlags[i].NamedBy(Lowered(flag)))
            return i;
    return kNoFlagRow;
}

// The samples of every row of a flag table, each on the same line: each is taken by its own row, and
// shows in the walk apart from the flags' text, as no flag of another row does.
void ExpectEveryFlagRowShows(const std::string& line, const std::vector<std::vector<std::string>>& samplesOfRows,
                             std::size_t (*rowOf)(const std::string&))
{
    SCOPED_TRACE(line);
    std::map<std::string, std::size_t> shownBy = {{ShownButFlagsText(line), kNoFlagRow}};
    for (std::size_t i = 0; i < samplesOfRows.size(); ++i) {
        EXPECT_FALSE(samplesOfRows[i].empty()) << "no sample of flag row " << i;
        for (const std::string& flag : samplesOfRows[i]) {
            EXPECT_EQ(rowOf(flag), i) << "flag row " << i << " does not take its sample " << flag;
            const auto shown = shownBy.emplace(ShownButFlagsText(line + " [" + flag + "]"), i);
            EXPECT_TRUE(shown.second || shown.first->second == i)
                << "the walk misses what this flag sets, or shows it as another row's: " << flag;
        }
    }
}

TEST(ModelWalk, EveryRowOfTheFlagTablesShowsApartFromTheFlagsText)
{
    std::vector<std::vector<std::string>> ruleFlags;
    for (std::size_t i = 0; i < kRuleFlagTableSize; ++i)
        ruleFlags.push_back(SamplesOf(kRuleFlags[i]));
    // Else the directory level presets O. A rule that does not compile keeps its flags pending.
    ExpectEveryFlagRowShows("RewriteCompatibility2 On\nRewriteRule ^x$ /y", ruleFlags, RuleFlagRowOf);
    ExpectEveryFlagRowShows("RewriteCompatibility2 On\nRewriteRule ( /y", ruleFlags, RuleFlagRowOf);

    std::vector<std::vector<std::string>> proxyFlags;
    for (std::size_t i = 0; i < kProxyFlagTableSize; ++i)
        proxyFlags.push_back({Upper(kProxyFlags[i].word)});
    ExpectEveryFlagRowShows("RewriteProxy ^/a http://b/", proxyFlags, ProxyFlagRowOf);

    std::vector<std::vector<std::string>> condFlags;
    for (std::size_t i = 0; i < kCondFlagTableSize; ++i) {
        condFlags.push_back({kCondFlags[i].word});
        if (kCondFlags[i].shortWord != nullptr)
            condFlags.back().push_back(Upper(kCondFlags[i].shortWord));
    }
    ExpectEveryFlagRowShows("RewriteCond a b", condFlags, CondFlagRowOf);
}

}
