/*
 * Turns the text of one RewriteCond line into a ready condition: Parse reads the flags into the
 * condition's switches, takes a leading "!" into negate, then picks the test object from the
 * pattern's prefix or, lacking one, compiles the pattern as a regular expression. The flag table
 * and CondFlag::NamedBy decide which switch each flag piece sets. The flags are read before the
 * prefixes because each comparison object is built with the nocase value it has at that moment.
 */
#include "RewriteConfig/CfgRewriteCond.h"

#include <boost/make_shared.hpp>

#include "DirectiveTables.h"
#include "SafeRegex.h"
#include "SharedExpressions.h"

namespace Orvane { namespace Quillon {

// Every switch starts at 0; only Parse sets them, and only to 1.
CfgRewriteCond::CfgRewriteCond()
    : negate(0), nocase(0), ornext(0), hasDollarBraceReference(0), hasHttpHeaderReference(0),
      hasPercentBraceReference(0), O(0)
{
}

namespace {

// Whether text, of at least two characters, begins with "-" and then letter.
bool StartsWithDash(const std::string& text, char letter)
{
    // Reads two characters without checking the size, so every caller first tests that the text is
    // longer than one character.
    return text[0] == '-' && text[1] == letter;
}

// Whether word occurs in text.
bool Contains(const std::string& text, const char* word)
{
    // A plain substring search; an empty word matches at offset 0, so it is found in any text.
    const std::size_t length = std::char_traits<char>::length(word);
    for (std::size_t at = 0; at + length <= text.size(); ++at) {
        std::size_t i = 0;
        while (i < length && text[at + i] == word[i])
            ++i;
        if (i == length)
            return true;
    }
    return false;
}

}

namespace Detail {

// Rows are tried in this order and the first that names the piece wins: "ornc" contains "nc" and
// so sets nocase, not ornext, while "o" sets O only when it is the whole piece.
const CondFlag kCondFlags[] = {
    {"nocase", "nc", true, &CfgRewriteCond::nocase},
    {"ornext", "or", true, &CfgRewriteCond::ornext},
    {"o", nullptr, false, &CfgRewriteCond::O},
};
const std::size_t kCondFlagTableSize = sizeof(kCondFlags) / sizeof(kCondFlags[0]);

bool CondFlag::NamedBy(const std::string& flag) const
{
    if (!anywhere)
        return flag == word;
    return Contains(flag, word) || (shortWord != nullptr && Contains(flag, shortWord));
}

}

// Both the test string and the pattern must be non-empty, or the line is refused before anything
// is set.
bool CfgRewriteCond::Parse()
{
    if (testString.empty() || pattern.empty())
        return false;

    Detail::ScanReferences(testString, hasDollarBraceReference, hasHttpHeaderReference, hasPercentBraceReference);

    if (!flagsText.empty()) {
        Detail::LowerCase(flagsText);
        // The text is lower-cased first, so "[NC,OR]" becomes "nc,or" once the brackets are gone.
        if (!flagsText.empty() && flagsText.front() == '[')
            flagsText.erase(0, 1);
        if (!flagsText.empty() && flagsText.back() == ']')
            flagsText.pop_back();
        // A piece naming none of the flags ends the parse.
        const bool known = Detail::ForEachFlagPiece(flagsText, [this](std::string piece) {
            Detail::TrimSpace(piece);
            for (const Detail::CondFlag& flag : Detail::kCondFlags) {
                if (flag.NamedBy(piece)) {
                    this->*flag.field = 1;
                    return true;
                }
            }
            return false;
        });
        if (!known)
            return false;
    }

    // The "!" is taken before any prefix, so "!-f" gives negate 1 and a file test.
    if (!pattern.empty() && pattern.front() == '!') {
        negate = 1;
        pattern.erase(0, 1);
    }

    // Each comparison prefix is tested once, in this order; a later one replaces the test object.
    bool prefixed = false;
    if (!pattern.empty() && pattern.front() == '=') {
        pattern.erase(0, 1);
        condFunction = boost::make_shared<CondEqual>(nocase);
        prefixed = true;
    }
    if (!pattern.empty() && pattern.front() == '<') {
        pattern.erase(0, 1);
        condFunction = boost::make_shared<CondLess>(nocase);
        prefixed = true;
    }
    if (!pattern.empty() && pattern.front() == '>') {
        pattern.erase(0, 1);
        condFunction = boost::make_shared<CondGreater>(nocase);
        prefixed = true;
    }
    // The size test keeps StartsWithDash inside the string; a lone "-" falls through to the
    // regular expression.
    if (pattern.size() > 1 && StartsWithDash(pattern, 'd')) {
        pattern.erase(0, 2);
        condFunction = boost::make_shared<CondDirectory>();
        prefixed = true;
    }
    if (pattern.size() > 1 && StartsWithDash(pattern, 'f')) {
        pattern.erase(0, 2);
        condFunction = boost::make_shared<CondFile>();
        prefixed = true;
    }
    // Returns at once, so the rest of the pattern after "-s" is never compiled.
    if (pattern.size() > 1 && StartsWithDash(pattern, 's')) {
        pattern.erase(0, 2);
        condFunction = boost::make_shared<CondFileWithSize>();
        return true;
    }
    // A pattern of only "!" ends here empty, with condFunction left unset.
    if (prefixed || pattern.empty())
        return true;

    // Parse's result is the compile result; when it fails, condFunction still points at the
    // uncompiled object.
    boost::shared_ptr<CondRegexp> regexp = boost::make_shared<CondRegexp>(pattern, nocase);
    condFunction = regexp;
    return regexp->Compile();
}

}}
