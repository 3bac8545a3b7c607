#pragma once
// The configuration of one directory: a per-directory file, a section, and the base of the server level.
#include <cstdint>
#include <string>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "RewriteConfig/CfgRewriteRule.h"
#include "RewriteConfig/FileReadResult.h"
#include "RewriteConfig/IHtaccess.h"

namespace Orvane { namespace Quillon {

class DirectoryLevel;

namespace Detail {
class LineText;
}

// Values of the Orvane section; time-outs in milliseconds (written in seconds). A value built by
// default holds the defaults, which the section leaves out.
struct ProxySettings {
    std::int32_t connectTimeout = 60000;
    std::int32_t receiveTimeout = 30000;
    std::int32_t sendTimeout = 30000;
    std::int32_t suppressErrors = 1;
};

// Every proxy setting, named once, in the order the section writes them. The model's walk, the
// comparison below, the section reader (which sets and keeps all the settings), the section writer,
// the proxy settings dialog and the checks of a rewrite go through this list. The directive table
// does not: it is the language, one row per directive in the order of trial, and each row's
// expression spells its directive and its handler names the field it sets (a test reads every
// setting the writer writes back through those rows). Nor do the defaults: they are the member
// initialisers above.
struct ProxySettingField {
    // A time-out is kept in milliseconds and written in whole seconds; the switch is written On or
    // Off, and any value but 0 is On.
    enum Kind { Timeout, Switch };

    const char* name;       // as the model's walk names it
    const char* directive;  // as the section writer spells it
    Kind kind;
    std::int32_t ProxySettings::*member;
};
inline constexpr ProxySettingField kProxySettingFields[] = {
    {"connect timeout", "ProxyConnectTimeout", ProxySettingField::Timeout, &ProxySettings::connectTimeout},
    {"receive timeout", "ProxyReceiveTimeout", ProxySettingField::Timeout, &ProxySettings::receiveTimeout},
    {"send timeout", "ProxySendTimeout", ProxySettingField::Timeout, &ProxySettings::sendTimeout},
    {"suppress errors", "ProxySuppressErrors", ProxySettingField::Switch, &ProxySettings::suppressErrors},
};
static_assert(sizeof(ProxySettings) == sizeof(kProxySettingFields) / sizeof(kProxySettingFields[0]) * sizeof(std::int32_t),
              "a proxy setting is missing from kProxySettingFields");

inline bool operator==(const ProxySettings& a, const ProxySettings& b)
{
    for (const ProxySettingField& field : kProxySettingFields)
        if (a.*field.member != b.*field.member)
            return false;
    return true;
}

inline bool operator!=(const ProxySettings& a, const ProxySettings& b)
{
    return !(a == b);
}

// One RewriteMap line.
struct CfgRewriteMap {
    enum Type : std::int32_t { Txt = 0, Rnd = 1, Int = 2, Unknown = -1 };

    std::string name;
    std::int32_t type = Unknown;  // a Type
    std::wstring source;          // the text after the colon: for Txt and Rnd a file path
};

class Htaccess : public IHtaccess {
public:
    // Values of the section-kind stack.
    enum SectionKind : std::int32_t { OutsideSections = 0, OrvaneSection = 4, RegexDirectorySection = 5 };

    // AllowOverride values.
    enum Override : std::int32_t {
        AuthConfig = 1, FileInfo = 2, Indexes = 4, Limit = 8, Options = 16, All = 31, None = 0
    };

    unsigned char rewriteEngine;  // RewriteEngine: 1 On, 0 Off
    std::string rewriteBase;
    std::int32_t repeatLimit;
    std::wstring fileName;       // the file this object stands for; empty for sections and for text alone
    std::wstring fileDirectory;  // fileName up to its last backslash, all of it when it has none
    std::vector<boost::shared_ptr<DirectoryLevel>> filesSections;  // closed Files sections, in closing order
    std::int32_t allowOverride;                                    // an Override
    unsigned char inheritOptions;                                  // RewriteOptions inherit
    std::vector<CfgRewriteMap> rewriteMaps;
    std::vector<boost::shared_ptr<CfgRewriteRule>> rules;  // may hold CfgRewriteHeader and CfgRewriteProxy
    ProxySettings proxySettings;
    unsigned char rewriteCompatibility2;    // RewriteCompatibility2: 1 On, 0 Off
    unsigned char redirectHandlerInternal;  // RedirectHanler (so spelled in the language): 1 Internal, 0 External
    std::vector<std::int32_t> sectionKinds;  // a stack of SectionKind; its top reads as 0 when empty
    std::int32_t lineNumber;                 // ParseText's count of logical lines
    boost::shared_ptr<DirectoryLevel> openFilesSection;  // the open Files or FilesMatch section; it takes the lines
    boost::shared_ptr<CfgRewriteRule> pendingRule;       // collects the conditions read since the last rule

    explicit Htaccess(const std::wstring& fileName = std::wstring());
    // Virtual so that a holder of any container through Htaccess destroys it whole.
    virtual ~Htaccess();

    // Cuts text into logical lines and offers each to ParseLine; appends one error line per refused
    // line. Always true; the caller judges success by whether errors grew.
    bool ParseText(const std::string& text, std::string& errors);

    // Reads the line once (Detail::LineText) and hands it to ParseLineText.
    bool ParseLine(const std::string& line) override;
    bool SetPath(const std::string& path) override;

    // What ParseLine does, for a line already read; the containers hand lines on to one another
    // through it. Each container overrides this one, not ParseLine.
    virtual bool ParseLineText(const Detail::LineText& line);

    // Reads the file named at construction and parses it, dropping the error lines. A file that is
    // not read switches RewriteEngine off and leaves everything else at its constructor default;
    // an Unreadable file's settings are not known, so nothing shown or written from the object may
    // stand for them. Defined by Quillpage, whose page and proxy settings dialog load their files
    // this way (sharing them with writers); the model itself never reads files.
    FileReadResult LoadFromFile();

    // Top of sectionKinds, 0 when the stack is empty.
    std::int32_t CurrentSectionKind() const;
};

// A Files, FilesMatch, Directory, DirectoryMatch, Location or LocationMatch section.
class DirectoryLevel final : public Htaccess {
public:
    explicit DirectoryLevel(const std::wstring& fileName = std::wstring());
    ~DirectoryLevel() override;
};

}}
