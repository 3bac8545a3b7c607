#pragma once
// Reads a text line by line through a container's directive table as its parser does, and tells for
// each line which row took it, whether it was accepted, and the pieces that the row captured; and
// asks whether a row reads one of those pieces at all.
#include <cstddef>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "DirectiveTables.h"
#include "ParseDriver.h"
#include "RewriteConfig/QuillonConfig.h"

namespace Orvane { namespace Quillon { namespace Testing {

constexpr std::size_t kNoRow = static_cast<std::size_t>(-1);

// What a row's handler is given: the container, or the server line around it.
inline Htaccess& RowTarget(Htaccess& container)
{
    return container;
}

inline VirtualHostHtaccess& RowTarget(VirtualHostHtaccess& container)
{
    return container;
}

inline Detail::ServerLine RowTarget(QuillonConfig& config)
{
    return Detail::ServerLine{config, true};
}

// The site page's reader of a server file does not know the virtual-host tags.
inline Detail::ServerLine RowTarget(QuillpageConfig& config)
{
    return Detail::ServerLine{config, false};
}

// A container's directive table.
template <class Container>
struct TableOf {
    typedef typename std::decay<decltype(RowTarget(std::declval<Container&>()))>::type Target;
    typedef Detail::DirectiveRow<Target> Row;

    const char* name;
    const Row* rows;
    std::size_t size;
};

// One captured piece of a line; the first piece is the expression's group 1.
struct Piece {
    bool matched = false;
    std::size_t begin = 0;
    std::string text;

    bool operator==(const Piece& other) const { return matched == other.matched && text == other.text; }
    bool operator!=(const Piece& other) const { return !(*this == other); }
};

// How one line was read: the row that decided on it (kNoRow when none did and it was refused).
struct LineReading {
    std::size_t row = kNoRow;
    bool accepted = false;
    std::vector<Piece> pieces;
};

inline std::vector<Piece> PiecesOf(const Detail::Captures& groups)
{
    std::vector<Piece> pieces;
    for (std::size_t g = 1; g < groups.size(); ++g) {
        Piece piece;
        piece.matched = groups[g].matched;
        piece.begin = groups[g].begin;
        piece.text = groups[g].str();
        pieces.push_back(piece);
    }
    return pieces;
}

// Reads the line into the container as its table does: the first row that is tried, whose
// expression matches and that does not pass the line on decides.
template <class Container>
LineReading ReadLine(const TableOf<Container>& table, Container& container, const std::string& line)
{
    const Detail::LineText text(line);
    auto&& target = RowTarget(container);
    for (std::size_t i = 0; i < table.size; ++i) {
        const typename TableOf<Container>::Row& row = table.rows[i];
        Detail::Captures groups;
        if (!row.where(target) || !row.expression.Match(text, groups))
            continue;
        const Detail::Verdict verdict = row.handle(target, groups, text);
        if (verdict == Detail::Verdict::Pass)
            continue;
        LineReading reading;
        reading.row = i;
        reading.accepted = verdict == Detail::Verdict::Accept;
        reading.pieces = PiecesOf(groups);
        return reading;
    }
    return LineReading();
}

// A whole text read into a new container, as its parser reads it: logical line by logical line.
template <class Container>
struct TextReading {
    std::vector<std::string> lines;
    std::vector<LineReading> readings;
    std::unique_ptr<Container> model = std::make_unique<Container>();
};

template <class Container>
TextReading<Container> ReadText(const TableOf<Container>& table, const std::string& text)
{
    TextReading<Container> reading;
    Detail::ParseLogicalLines(*reading.model, text, [&](const LogicalLine& line) {
        reading.lines.push_back(line.text);
        reading.readings.push_back(ReadLine(table, *reading.model, line.text));
    });
    return reading;
}

// Whether the row's handler reads the piece at all, by any of its fields (its text, its place, whether
// it took part): the handler is handed the line's own groups and then asked which it looked at. The
// container holds the lines before.
template <class Container>
bool ReadsPiece(const TableOf<Container>& table, std::size_t row, Container& container, const std::string& line,
                std::size_t piece)
{
    const Detail::LineText text(line);
    Detail::Captures groups;
    if (!table.rows[row].expression.Match(text, groups))
        throw std::logic_error("the row does not match the line");
    if (piece + 1 >= Detail::Captures::kRecordedGroups)
        throw std::logic_error("a piece past the groups that a match records");
    auto&& target = RowTarget(container);
    table.rows[row].handle(target, groups, text);
    return groups.Asked(piece + 1);
}

}}}
