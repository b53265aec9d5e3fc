/*
 * Matches names by Qt's Unicode case folding, which does not depend on the locale.
 */
#include "Names.h"

namespace vantor {

QString foldName(const QString& name) { return name.toCaseFolded(); }

bool sameName(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace vantor
