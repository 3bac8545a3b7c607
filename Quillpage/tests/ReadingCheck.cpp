#include "ReadingCheck.h"

#include <RewriteConfig/ModelWalk.h>
#include <RewriteConfig/OrvaneSections.h>
#include <RewriteConfig/QuillonConfig.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <sstream>
#include <vector>

namespace Orvane { namespace Quillon { namespace Testing {

namespace {

// What the readable text of a model leaves out.
enum class SetAside {
    Nothing,
    // What the container's own Orvane sections give it: its proxy settings, and the Orvane entries
    // of its section-kind stack (a section left open at the end is one) with the stack's size, which
    // the entries written still tell. The sections of what it holds stay in the text.
    ProxySection,
};

// The walk's visitor for the readable text: one line an object, each field as its name and value;
// wide text with every character beyond printable ASCII, and the backslash and quote, as its code.
class TextVisitor {
public:
    TextVisitor(std::ostream& out, SetAside setAside) : out_(out), setAside_(setAside) {}

    void Kind(ModelKind kind, const char* name)
    {
        out_ << (kind == ModelKind::Unknown ? " kind=unknown class " : " kind=") << name;
    }
    void Number(const char* name, std::int64_t value)
    {
        if (!LeftOut(name, value))
            out_ << " " << name << "=" << value;
    }
    void Text(const char* name, const std::string& text) { out_ << " " << name << "='" << text << "'"; }

    void Text(const char* name, const std::wstring& text)
    {
        out_ << " " << name << "=L'";
        for (wchar_t c : text) {
            if (c >= 0x20 && c < 0x7F && c != L'\\' && c != L'\'')
                out_ << static_cast<char>(c);
            else
                out_ << "\\x{" << std::hex << static_cast<std::uint32_t>(c) << std::dec << "}";
        }
        out_ << "'";
    }

    void Expression(const char* name, const boost::regex& regex, const std::string&)
    {
        out_ << " " << name << "=";
        if (regex.empty())
            out_ << "none";
        else
            out_ << "'" << regex.str() << "'/" << regex.flags();
    }

    void Flags(std::initializer_list<ModelFlag> flags)
    {
        for (const ModelFlag& flag : flags)
            out_ << " " << flag.name << "=" << int(flag.value);
    }

    void Begin(const char* name)
    {
        ++depth_;
        out_ << "\n" << std::string(2 * depth_, ' ') << name << " {";
    }

    void End()
    {
        --depth_;
        out_ << " }";
    }

    bool Differs() const { return false; }

private:
    // The container's own fields are the ones the walk visits outside every object it holds.
    bool LeftOut(const std::string& name, std::int64_t value) const
    {
        if (setAside_ != SetAside::ProxySection || depth_ != 0)
            return false;
        if (name == "section kinds")
            return true;
        if (name == "section kind")
            return value == Htaccess::OrvaneSection;
        return std::any_of(std::begin(kProxySettingFields), std::end(kProxySettingFields),
                           [&name](const ProxySettingField& field) { return name == field.name; });
    }

    std::ostream& out_;
    const SetAside setAside_;
    int depth_ = 0;
};

std::string Describe(const Htaccess& container, SetAside setAside)
{
    std::ostringstream out;
    TextVisitor visitor(out, setAside);
    ModelWalk<TextVisitor>(visitor).Container(container);
    out << "\n";
    return out.str();
}

std::string ParsedPart(const std::string& bytes)
{
    return bytes.substr(0, bytes.find('\0'));
}

// The refused lines' texts, sorted, from the parser's error text.
std::vector<std::string> Refused(const std::string& errors)
{
    std::vector<std::string> refused;
    std::size_t at = 0;
    while (at < errors.size()) {
        const std::size_t end = errors.find("\r\n", at);
        const std::string line = errors.substr(at, end - at);
        refused.push_back(line.substr(line.find(": ") + 2));
        at = end + 2;
    }
    std::sort(refused.begin(), refused.end());
    return refused;
}

template <class Container>
void ExpectSameReading(const char* reader, const std::string& before, const std::string& after,
                       const ProxySettings& settings)
{
    SCOPED_TRACE(reader);
    Container parsed0;
    Container parsed1;
    std::string errors0;
    std::string errors1;
    parsed0.ParseText(ParsedPart(before), errors0);
    parsed1.ParseText(ParsedPart(after), errors1);

    for (const ProxySettingField& field : kProxySettingFields)
        EXPECT_EQ(parsed1.proxySettings.*field.member, settings.*field.member) << field.name;
    EXPECT_EQ(Refused(errors1), Refused(errors0));
    EXPECT_EQ(Describe(parsed1, SetAside::ProxySection), Describe(parsed0, SetAside::ProxySection));
}

// The bytes of the lines outside the sections stay, in their order; so does everything from the
// first NUL byte on.
void ExpectBytesKept(const std::string& before, const std::string& after)
{
    Htaccess reader;
    std::size_t from = 0;
    ReadOrvaneSections(reader, ParsedPart(before), [&](const SectionLine& line) {
        if (line.place != SectionLine::Outside || ::testing::Test::HasFailure())
            return;
        const std::string bytes = before.substr(line.line.begin, line.line.next - line.line.begin);
        const std::size_t found = after.find(bytes, from);
        ASSERT_NE(found, std::string::npos) << "lost: " << bytes;
        from = found + bytes.size();
    });
    const std::size_t nul = before.find('\0');
    if (nul != std::string::npos) {
        const std::string unread = before.substr(nul);
        const bool endsWithIt = after.size() >= unread.size() && after.size() - unread.size() >= from &&
                                after.compare(after.size() - unread.size(), std::string::npos, unread) == 0;
        EXPECT_TRUE(endsWithIt) << "what follows the NUL byte changed";
    }
}

}

std::string ModelText(const Htaccess& container)
{
    return Describe(container, SetAside::Nothing);
}

void ExpectRewriteKeepsContract(const std::string& before, const std::string& after, const ProxySettings& settings)
{
    ExpectSameReading<Htaccess>("directory level", before, after, settings);
    ExpectSameReading<QuillonConfig>("whole language", before, after, settings);
    ExpectSameReading<QuillpageConfig>("site page's server file", before, after, settings);
    ExpectBytesKept(before, after);
}

}}}
