#pragma once

#include <QString>

namespace vantor {

// A table or field name folded for matching: letter case is dropped (Hungarian accented
// capitals included), accents stay, so "ÁLLANDÓ" matches "Állandó" but "GkVezetoNeve"
// never matches "GkVezetöNeve".
QString foldName(const QString& name);

// True when two table or field names name the same thing.
bool sameName(const QString& a, const QString& b);

} // namespace vantor
