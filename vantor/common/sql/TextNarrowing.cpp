#include "TextNarrowing.h"

#include <QStringView>

namespace vantor::sql {

namespace {

const QString kHungarianUpper = QStringLiteral("ÁÉÍÓÖŐÚÜŰ");
const QString kHungarianLower = QStringLiteral("áéíóöőúüű");

// At most this many case forms of a value's Hungarian letters are looked up (2^4).
constexpr int kMaxHungarianLetters = 4;

bool isHungarianLetter(QChar c) {
    return kHungarianLower.contains(c) || kHungarianUpper.contains(c);
}

// Printable ASCII and the Hungarian letters: the characters the NOCASE index covers.
bool isPlain(QChar c) {
    return (c.unicode() >= 0x20 && c.unicode() <= 0x7E) || isHungarianLetter(c);
}

QChar lower(QChar c) {
    if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
        return QChar(c.unicode() + 32);
    const qsizetype i = kHungarianUpper.indexOf(c);
    return i >= 0 ? kHungarianLower[i] : c;
}

QString lowered(QStringView text) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text)
        out += lower(c);
    return out;
}

// Under the Hungarian collation a doubled digraph equals the digraph written twice ("ccs" =
// "cscs", "ddzs" = "dzsdzs"), and a digraph beside such a pair can trade places with it
// ("zszzs" = "zzszs"). Where one of these forms starts, a row may spell the rest otherwise.
int firstRespelling(const QString& folded) {
    static const char* const forms[] = {"ccs",  "ddz",  "ggy",  "lly",  "nny",  "ssz",
                                        "tty",  "zzs",  "cscs", "dzdz", "gygy", "lyly",
                                        "nyny", "szsz", "tyty", "zszs", "dzsdzs"};
    qsizetype first = folded.size();
    for (const char* form : forms) {
        const qsizetype at = folded.indexOf(QLatin1String(form));
        if (at >= 0 && at < first)
            first = at;
    }
    if (first < folded.size())
        while (first > 0 && QStringView(u"cdglnstyz").contains(folded[first - 1]))
            --first;
    return static_cast<int>(first);
}

// The length of the longest start of the text with at most kMaxHungarianLetters of them.
int caseFormLimit(const QString& folded) {
    int letters = 0;
    for (qsizetype i = 0; i < folded.size(); ++i)
        if (isHungarianLetter(folded[i]) && ++letters > kMaxHungarianLetters)
            return static_cast<int>(i);
    return static_cast<int>(folded.size());
}

// Every spelling of a lower-case text with its Hungarian letters in either case.
std::vector<QString> caseForms(const QString& folded) {
    std::vector<QString> forms{folded};
    for (qsizetype i = 0; i < folded.size(); ++i) {
        const qsizetype letter = kHungarianLower.indexOf(folded[i]);
        if (letter < 0)
            continue;
        const size_t count = forms.size();
        for (size_t f = 0; f < count; ++f) {
            QString upper = forms[f];
            upper[i] = kHungarianUpper[letter];
            forms.push_back(upper);
        }
    }
    return forms;
}

std::optional<TextNarrowing> narrow(const QString& folded, int usable, bool whole) {
    const int limit = std::min(usable, caseFormLimit(folded));
    TextNarrowing n;
    if (whole && limit == folded.size()) {
        n.exact = caseForms(folded);
        return n;
    }
    if (limit == 0)
        return std::nullopt;
    n.prefixes = caseForms(folded.left(limit));
    return n;
}

} // namespace

std::optional<TextNarrowing> narrowEquality(const QString& value) {
    for (const QChar c : value)
        if (!isPlain(c))
            return std::nullopt;
    const QString folded = lowered(value);
    return narrow(folded, firstRespelling(folded), true);
}

std::optional<TextNarrowing> narrowLike(const QString& pattern) {
    // "*" and "?" are the wildcards; every other character matches itself, case folded.
    qsizetype end = 0;
    while (end < pattern.size() && pattern[end] != QLatin1Char('*') && pattern[end] != QLatin1Char('?')
           && isPlain(pattern[end]))
        ++end;
    const QString folded = lowered(QStringView(pattern).left(end));
    return narrow(folded, static_cast<int>(folded.size()), end == pattern.size());
}

QString prefixUpperBound(const QString& prefix) {
    QString bound = prefix;
    bound[bound.size() - 1] = QChar(bound[bound.size() - 1].unicode() + 1);
    return bound;
}

} // namespace vantor::sql
