#pragma once

#include <QString>

#include <optional>
#include <vector>

namespace vantor::sql {

// The texts an index under NOCASE (ASCII letters without regard to case) must yield so that a
// Hungarian text comparison against a value loses no row. It covers every row whose text is
// printable ASCII and Hungarian letters; rows with other characters come from the partial
// index of such texts (db::otherCharactersGlob), and the comparison itself still decides.
struct TextNarrowing {
    std::vector<QString> exact;    // the text equals one of these, ASCII case aside
    std::vector<QString> prefixes; // or it starts with one of these, ASCII case aside
};

// For "column COLLATE HU = value"; nullopt when no narrowing is known to be safe.
std::optional<TextNarrowing> narrowEquality(const QString& value);

// For "jet_like(column, pattern)"; nullopt when the pattern starts with "*" or another
// character that leaves nothing to narrow by.
std::optional<TextNarrowing> narrowLike(const QString& pattern);

// The least text greater, under NOCASE, than every text that starts with the prefix.
QString prefixUpperBound(const QString& prefix);

} // namespace vantor::sql
