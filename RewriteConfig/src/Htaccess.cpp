/*
 * Parses a directory-level rewrite file line by line: ParseText splits the text into logical
 * lines, and each one goes through ParseLineText to the directive table, whose handlers change
 * this object's fields. State carries from line to line: pendingRule gathers RewriteCond
 * conditions until a RewriteRule, RewriteHeader or RewriteProxy line compiles and takes them,
 * openFilesSection receives every line between Files tags, and sectionKinds tells whether the
 * Orvane section is open. A line that no row accepts is added to the error text, and parsing goes
 * on with the next line.
 */
#include "RewriteConfig/Htaccess.h"

#include <cstring>
#include <stdexcept>
#include <utility>

#include <boost/make_shared.hpp>

#include "DirectiveTables.h"
#include "ParseDriver.h"
#include "Sections.h"
#include "Messages.h"
#include "RewriteConfig/Platform.h"
#include "RewriteConfig/TextFunctions.h"
#include "SafeRegex.h"

namespace Orvane { namespace Quillon {

namespace Detail {

// The section's path is trimmed and unquoted, then SetPath lower-cases it and compiles it without
// case; when that compile fails the pointer comes back null and the caller refuses the tag line.
boost::shared_ptr<DirectoryLevel> OpenRegexSection(std::string path)
{
    boost::shared_ptr<DirectoryLevel> section = boost::make_shared<DirectoryLevel>();
    if (!section->SetPath(TrimUnquote(path)))
        section.reset();
    return section;
}


namespace {

// Where a directory-level row is tried. Once a Files section is open, every line that its tags do
// not close goes to it, so the rows after that one only see lines outside Files sections.
bool Anywhere(const Htaccess&)
{
    return true;
}

// Also guards CloseFilesSection, which pushes openFilesSection without checking it, so a closing
// tag with no open section is never handled there.
bool InFilesSection(const Htaccess& h)
{
    return h.openFilesSection != nullptr;
}

// Inside the Orvane section only the proxy settings are known.
bool InOrvaneSection(const Htaccess& h)
{
    return h.CurrentSectionKind() == Htaccess::OrvaneSection;
}

bool OutsideOrvaneSection(const Htaccess& h)
{
    return h.CurrentSectionKind() != Htaccess::OrvaneSection;
}

// Short names for the handlers below, which return one of these two and never Pass.
const Verdict Accept = Verdict::Accept;
const Verdict Refuse = Verdict::Refuse;

Verdict AcceptedIf(bool accepted)
{
    return accepted ? Accept : Refuse;
}

// A RewriteHeader or RewriteProxy line: the rule takes the pending conditions when it compiles.
Verdict AddRuleWithConditions(Htaccess& h, const boost::shared_ptr<CfgRewriteRule>& rule)
{
    // The conditions are copied, and pendingRule is replaced only after a successful compile, so a
    // refused line leaves the pending conditions for the next rule line; the compile messages are
    // dropped here.
    rule->conditions = h.pendingRule->conditions;
    std::string compileErrors;
    if (!rule->Compile(compileErrors))
        return Refuse;
    h.rules.push_back(rule);
    h.pendingRule = boost::make_shared<CfgRewriteRule>();
    return Accept;
}

typedef const Captures& Groups;
typedef const LineText& Line;

// A RewriteCond line: the condition joins the pending rule once it parses; one that does not parse,
// or that throws, leaves the rule's conditions as they were.
Verdict AddCondition(Htaccess& h, Groups m)
{
    CfgRewriteCond condition;
    condition.testString = m[1].str();
    condition.pattern = m[2].str();
    condition.flagsText = m[3].str();
    if (!condition.Parse())
        return Refuse;
    h.pendingRule->AddCondition(std::move(condition));
    return Accept;
}

// Each closed section is appended to filesSections in the order its closing tag appears.
Verdict CloseFilesSection(Htaccess& h, Groups, Line)
{
    h.filesSections.push_back(h.openFilesSection);
    h.openFilesSection.reset();
    return Accept;
}

constexpr std::int32_t kMillisecondsPerSecond = 1000;

// A proxy time-out, written in seconds and kept in milliseconds.
template <std::int32_t ProxySettings::*Setting>
Verdict SetProxyTimeout(Htaccess& h, Groups m, Line)
{
    // Written in seconds and kept in milliseconds: "ProxyConnectTimeout 30" stores 30000, with
    // SaturatedProduct doing the multiplication.
    h.proxySettings.*Setting = SaturatedProduct(DecimalValue(m[1].str()), kMillisecondsPerSecond);
    return Accept;
}

}

// Directory-level directives in the order of trial; every expression contains its keyword.
const DirectiveRow<Htaccess> kDirectoryTable[] = {
    {{"\\s*", nullptr}, Anywhere, [](Htaccess&, Groups, Line) { return Accept; }},
    {{"\\s*#(.*)", "#"}, Anywhere, [](Htaccess&, Groups, Line) { return Accept; }},
    {{"<\\s*(?:FilesMatch|Files\\s+~)\\s+([^>]+)\\s*>\\s*(?:#.*)?", "files"}, Anywhere,
     [](Htaccess& h, Groups m, Line) {
         // This row comes before the plain Files row because "<Files ~ x>" would also match that
         // row's expression, which would capture "~ x" as a wildcard; here only "x" is taken and
         // used as a regular expression.
         h.openFilesSection = OpenRegexSection(m[1].str());
         return AcceptedIf(h.openFilesSection != nullptr);
     }},
    {{"<\\s*Files\\s+([^>]+)\\s*>\\s*(?:#.*)?", "files"}, Anywhere,
     [](Htaccess& h, Groups m, Line) {
         // The wildcard is converted to a regular expression before SetPath, so "*.php" is matched
         // as a pattern; the line is accepted whatever SetPath returns.
         h.openFilesSection = boost::make_shared<DirectoryLevel>();
         std::string sectionPath = m[1].str();
         h.openFilesSection->SetPath(WildcardToRegex(TrimUnquote(sectionPath)));
         return Accept;
     }},
    {{"<\\s*/(FilesMatch|Files)\\s*>\\s*(?:#.*)?", "/files"}, InFilesSection, CloseFilesSection},
    {{"<\\s*/Files\\s*>\\s*(?:#.*)?", "/files"}, InFilesSection, CloseFilesSection},
    {LineExpression::EveryLine(), InFilesSection,
     [](Htaccess& h, Groups, Line line) { return AcceptedIf(h.openFilesSection->ParseLineText(line)); }},
    {{"<\\s*Orvane\\s*>\\s*(?:#.*)?", "orvane"}, Anywhere,
     [](Htaccess& h, Groups, Line) {
         // The kind is pushed only from outside every section, so a second opening tag does not
         // stack a level.
         if (h.CurrentSectionKind() == Htaccess::OutsideSections)
             h.sectionKinds.push_back(Htaccess::OrvaneSection);
         return Accept;
     }},
    {{"<\\s*/Orvane\\s*>\\s*(?:#.*)?", "/orvane"}, Anywhere,
     [](Htaccess& h, Groups, Line) {
         // Pops only when the Orvane section is open; a closing tag without one is accepted and
         // changes nothing.
         if (h.CurrentSectionKind() == Htaccess::OrvaneSection)
             h.sectionKinds.pop_back();
         return Accept;
     }},
    {{"\\s*ProxyConnectTimeout\\s+(\\d+)\\s*(?:#.*)?", "proxyconnecttimeout"}, InOrvaneSection,
     SetProxyTimeout<&ProxySettings::connectTimeout>},
    {{"\\s*ProxyReceiveTimeout\\s+(\\d+)\\s*(?:#.*)?", "proxyreceivetimeout"}, InOrvaneSection,
     SetProxyTimeout<&ProxySettings::receiveTimeout>},
    {{"\\s*ProxySendTimeout\\s+(\\d+)\\s*(?:#.*)?", "proxysendtimeout"}, InOrvaneSection,
     SetProxyTimeout<&ProxySettings::sendTimeout>},
    {{"\\s*ProxySuppressErrors\\s+(On|Off)\\s*(?:#.*)?", "proxysuppresserrors"}, InOrvaneSection,
     [](Htaccess& h, Groups m, Line) {
         h.proxySettings.suppressErrors = EqualsNoCase(m[1].str(), "on") ? 1 : 0;
         return Accept;
     }},
    {{"\\s*RepeatLimit\\s+(\\d+)\\s*(?:#.*)?", "repeatlimit"}, OutsideOrvaneSection,
     [](Htaccess& h, Groups m, Line) {
         h.repeatLimit = DecimalValue(m[1].str());
         return Accept;
     }},
    {{"\\s*AllowOverride\\s+(All|None|AuthConfig|FileInfo|Indexes|Limit|Options)\\s*(?:#.*)?", "allowoverride"},
     OutsideOrvaneSection,
     [](Htaccess& h, Groups m, Line) {
         // The first word that matches without case sets allowOverride; if none matches,
         // allowOverride keeps its earlier value.
         static const struct {
             const char* word;
             std::int32_t value;
         } overrides[] = {
             {"AuthConfig", Htaccess::AuthConfig}, {"FileInfo", Htaccess::FileInfo}, {"Indexes", Htaccess::Indexes},
             {"Limit", Htaccess::Limit},           {"Options", Htaccess::Options},   {"All", Htaccess::All},
             {"None", Htaccess::None},
         };
         for (const auto& entry : overrides) {
             if (EqualsNoCase(m[1].str(), entry.word)) {
                 h.allowOverride = entry.value;
                 break;
             }
         }
         return Accept;
     }},
    {{"\\s*RewriteEngine\\s+(On|Off)\\s*(?:#.*)?", "rewriteengine"}, OutsideOrvaneSection,
     [](Htaccess& h, Groups m, Line) {
         h.rewriteEngine = EqualsNoCase(m[1].str(), "on") ? 1 : 0;
         return Accept;
     }},
    {{"\\s*RewriteOptions\\s+(inherit)?\\s*(?:#.*)?", "rewriteoptions"}, OutsideOrvaneSection,
     [](Htaccess& h, Groups m, Line) {
         h.inheritOptions = EqualsNoCase(m[1].str(), "inherit") ? 1 : 0;
         return Accept;
     }},
    {{"\\s*RewriteMap\\s+(\\S+)\\s+([^#:]+)\\s*\\:\\s*([^#]+)\\s*(?:#.*)?", "rewritemap"}, OutsideOrvaneSection,
     [](Htaccess& h, Groups m, Line) {
         // The type is compared in lower case; txt and rnd sources are unquoted and lower-cased,
         // an int source is kept as written, and a map of any other type is still added with its
         // type and source left as constructed.
         CfgRewriteMap map;
         map.name = m[1].str();
         std::string type = m[2].str();
         LowerCase(type);
         if (type == "txt" || type == "rnd") {
             map.type = type == "txt" ? CfgRewriteMap::Txt : CfgRewriteMap::Rnd;
             map.source = Platform::AnsiToWide(m[3].str());
             LowerCase(TrimUnquote(map.source));
         } else if (type == "int") {
             map.type = CfgRewriteMap::Int;
             map.source = Platform::AnsiToWide(m[3].str());
         }
         h.rewriteMaps.push_back(map);
         return Accept;
     }},
    {{"\\s*RewriteBase\\s*(\\S*)\\s*(?:#.*)?", "rewritebase"}, OutsideOrvaneSection,
     [](Htaccess& h, Groups m, Line) {
         // A base that is empty after trimming is stored as the two characters "\"\"".
         h.rewriteBase = m[1].str();
         TrimSpace(h.rewriteBase);
         if (h.rewriteBase.empty())
             h.rewriteBase = "\"\"";
         return Accept;
     }},
    {{"\\s*RewriteCond\\s+(\\S+)\\s*(\\S+)\\s*(\\[[^\\]]+\\])?\\s*(#.*)?", "rewritecond"}, OutsideOrvaneSection,
     [](Htaccess& h, Groups m, Line) { return AddCondition(h, m); }},
    {{"\\s*RewriteRule\\s+(\\S+)\\s+(\\S+)\\s*(?:\\[([^\\]]+)\\])?\\s*(#.*)?", "rewriterule"}, OutsideOrvaneSection,
     [](Htaccess& h, Groups m, Line) {
         // A rule that does not compile stays pending, with its conditions, for the next rule line.
         CfgRewriteRule& rule = *h.pendingRule;
         // The rule reuses pendingRule, which already holds the conditions that RewriteCond lines
         // added to it.
         rule.pattern = m[1].str();
         rule.substitution = m[2].str();
         rule.flagsText = m[3].str();
         // Set before Compile, so a RewriteCompatibility2 line affects only the rules read after
         // it: with the default of 0 every rule starts with O at 1.
         rule.O = h.rewriteCompatibility2 == 0 ? 1 : 0;
         std::string compileErrors;
         if (!rule.Compile(compileErrors))
             return Refuse;
         h.rules.push_back(h.pendingRule);
         h.pendingRule = boost::make_shared<CfgRewriteRule>();
         return Accept;
     }},
    {{"\\s*RewriteHeader\\s+(\\S+)\\s+(\\S+)\\s+(\\S+)\\s*(?:\\[([^\\]]+)\\])?\\s*(#.*)?", "rewriteheader"},
     OutsideOrvaneSection,
     [](Htaccess& h, Groups m, Line) {
         boost::shared_ptr<CfgRewriteHeader> header = boost::make_shared<CfgRewriteHeader>();
         header->headerName = m[1].str();
         header->pattern = m[2].str();
         header->substitution = m[3].str();
         header->flagsText = m[4].str();
         return AddRuleWithConditions(h, header);
     }},
    {{"\\s*RewriteProxy\\s+(\\S+)\\s+(\\S+)\\s*(?:\\[([^\\]]+)\\])?\\s*(#.*)?", "rewriteproxy"}, OutsideOrvaneSection,
     [](Htaccess& h, Groups m, Line) {
         boost::shared_ptr<CfgRewriteProxy> proxy = boost::make_shared<CfgRewriteProxy>();
         proxy->pattern = m[1].str();
         proxy->substitution = m[2].str();
         proxy->flagsText = m[3].str();
         return AddRuleWithConditions(h, proxy);
     }},
    {{"\\s*RewriteCompatibility2\\s+(On|Off)\\s*(?:#.*)?", "rewritecompatibility2"}, OutsideOrvaneSection,
     [](Htaccess& h, Groups m, Line) {
         h.rewriteCompatibility2 = EqualsNoCase(m[1].str(), "on") ? 1 : 0;
         return Accept;
     }},
    // "RedirectHanler" is the directive's own spelling in the language, which files and the converter
    // write; correcting it would refuse their lines.
    {{"\\s*RedirectHanler\\s+(Internal|External)\\s*(?:#.*)?", "redirecthanler"}, OutsideOrvaneSection,
     [](Htaccess& h, Groups m, Line) {
         // Any value other than External, in any case, leaves the handler internal.
         h.redirectHandlerInternal = EqualsNoCase(m[1].str(), "external") ? 0 : 1;
         return Accept;
     }},
};
const std::size_t kDirectoryTableSize = sizeof(kDirectoryTable) / sizeof(kDirectoryTable[0]);
const RowIndex kDirectoryIndex(kDirectoryTable, kDirectoryTableSize);

// Looks the RewriteRule row up by its keyword once, on the first call, so the rule tester and the
// table share one expression; it throws if the table has no such row.
const LineExpression& RuleLineExpression()
{
    static const LineExpression& rule = [] () -> const LineExpression& {
        for (const DirectiveRow<Htaccess>& row : kDirectoryTable)
            if (row.expression.keyword != nullptr && std::strcmp(row.expression.keyword, "rewriterule") == 0)
                return row.expression;
        throw std::logic_error("no RewriteRule row");
    }();
    return rule;
}

// Same as the table's RewriteRule expression except that the substitution group is optional.
const LineExpression kRuleLineSubstitutionOptional("\\s*RewriteRule\\s+(\\S+)\\s+(\\S+)?\\s*(?:\\[([^\\]]+)\\])?\\s*(#.*)?",
                                                   "rewriterule");

namespace {

// Splits at the last backslash only: "a\\b\\.htaccess" gives "a\\b", and a name without a
// backslash is returned whole.
std::wstring FolderOf(const std::wstring& fileName)
{
    const std::wstring::size_type slash = fileName.rfind(L'\\');
    return slash == std::wstring::npos ? fileName : fileName.substr(0, slash);
}

}

}

using namespace Detail;

// RewriteEngine starts on, RepeatLimit at 200, AllowOverride at All and the redirect handler
// internal, each of which a directive line can change.
Htaccess::Htaccess(const std::wstring& name)
    : rewriteEngine(1), repeatLimit(200), fileName(name), fileDirectory(FolderOf(name)), allowOverride(All),
      inheritOptions(0), rewriteCompatibility2(0), redirectHandlerInternal(1), lineNumber(0),
      pendingRule(boost::make_shared<CfgRewriteRule>())
{
    // Starts with one OutsideSections level; the Orvane tags push and pop above it.
    sectionKinds.push_back(OutsideSections);
}

Htaccess::~Htaccess() = default;

std::int32_t Htaccess::CurrentSectionKind() const
{
    // An empty stack counts as outside every section.
    return sectionKinds.empty() ? OutsideSections : sectionKinds.back();
}

// Always returns true; each line that ParseLine refuses adds one message with the value of
// lineNumber at that moment and the line's text.
bool Htaccess::ParseText(const std::string& text, std::string& errors)
{
    ParseLogicalLines(*this, text, [this, &errors](const LogicalLine& line) {
        if (!ParseLine(line.text)) {
            errors.append(kUnknownExpression).append(IntToString(lineNumber)).append(": ");
            errors.append(line.text).append(kLineEnd);
        }
    });
    return true;
}

bool Htaccess::SetPath(const std::string& newPath)
{
    // The path is stored lower-cased and unquoted even when the compile fails, while pathRegex
    // changes only on success because the swap happens after the compile.
    std::string lowered(newPath);
    LowerCase(lowered);
    TrimUnquote(lowered);
    path = lowered;
    try {
        boost::regex compiled(lowered, kNoCase);
        pathRegex.swap(compiled);
        return true;
    } catch (...) {
        return false;
    }
}

bool Htaccess::ParseLine(const std::string& line)
{
    // Wraps the line in a LineText, whose head the row index and each row's cheap check read.
    return ParseLineText(LineText(line));
}

bool Htaccess::ParseLineText(const LineText& line)
{
    // The table rows decide in order, and a line that no row accepts is refused.
    return ParseWithTable(kDirectoryTable, kDirectoryIndex, *this, line);
}

DirectoryLevel::DirectoryLevel(const std::wstring& name) : Htaccess(name) {}

DirectoryLevel::~DirectoryLevel() = default;

}}
