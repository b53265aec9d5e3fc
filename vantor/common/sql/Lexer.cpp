/*
 * Cuts a statement's text into names, literals and symbols, one token at a time and only when a
 * caller asks for one. Ordinary reading goes through peek, which keeps a single scanned token
 * until next hands it out; the accept methods test that waiting token before they consume it.
 * Malformed input comes back as an Error token whose text is the message. takeRest steps outside
 * this scheme and returns raw text from the waiting token onward.
 */
#include "Lexer.h"

#include "core/HungarianFormat.h"

#include <QRegularExpression>

#include <limits>

namespace vantor::sql {

namespace {

// Letters are judged by Unicode, so an accented word such as Érték is one bare name. A digit may
// continue a name but not start it.
bool isNameStart(QChar c) { return c.isLetter() || c == QLatin1Char('_'); }
bool isNamePart(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); }

Token errorToken(const QString& message, int position) {
    Token t;
    t.kind = TokenKind::Error;
    t.text = message;
    t.position = position;
    return t;
}

// The content of #m/d/yyyy[ h:nn[:ss]]# as a date serial.
std::optional<double> parseDateLiteral(const QString& text) {
    static const QRegularExpression pattern(QStringLiteral(
        "^\\s*(\\d{1,2})\\s*/\\s*(\\d{1,2})\\s*/\\s*(\\d{4})"
        "(?:\\s+(\\d{1,2}):(\\d{1,2})(?::(\\d{1,2}))?)?\\s*$"));
    const auto match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    // The captures are month, day, year, while QDate takes year, month, day: #3/4/2024# is 4
    // March. The pattern only counts digits, so #2/30/2024# matches it and is turned down by
    // isValid.
    const QDate date(match.captured(3).toInt(), match.captured(1).toInt(),
                     match.captured(2).toInt());
    if (!date.isValid())
        return std::nullopt;
    QTime time(0, 0);
    if (!match.captured(4).isEmpty()) {
        time = QTime(match.captured(4).toInt(), match.captured(5).toInt(),
                     match.captured(6).isEmpty() ? 0 : match.captured(6).toInt());
        if (!time.isValid())
            return std::nullopt;
    }
    return dateSerial(date, time);
}

} // namespace

// The reference points at m_peeked, which the next scan overwrites, so a caller that reads on must
// copy what it still needs.
const Token& Lexer::peek() {
    if (!m_hasPeeked) {
        m_peeked = scan();
        m_hasPeeked = true;
    }
    return m_peeked;
}

Token Lexer::next() {
    // Scans a token if none is waiting, so next works with or without an earlier peek.
    peek();
    m_hasPeeked = false;
    return m_peeked;
}

bool Lexer::atKeyword(const char* keyword) {
    const Token& t = peek();
    // Only a Name token counts, so [select] in brackets or 'select' in quotes is never taken for a
    // keyword.
    return t.kind == TokenKind::Name &&
           t.text.compare(QLatin1String(keyword), Qt::CaseInsensitive) == 0;
}

bool Lexer::atSymbol(const char* symbol) {
    const Token& t = peek();
    return t.kind == TokenKind::Symbol && t.text == QLatin1String(symbol);
}

bool Lexer::acceptKeyword(const char* keyword) {
    if (!atKeyword(keyword))
        return false;
    next();
    return true;
}

bool Lexer::acceptSymbol(const char* symbol) {
    if (!atSymbol(symbol))
        return false;
    next();
    return true;
}

QString Lexer::takeRest() {
    int start = m_pos;
    if (m_hasPeeked) {
        // Scanning the waiting token may already have moved m_pos past it, so the rest has to
        // begin at that token's own start.
        start = m_peeked.position;
        m_hasPeeked = false;
    }
    m_pos = static_cast<int>(m_text.size());
    return m_text.mid(start);
}

// An unterminated literal or an unknown character leaves m_pos where it was, and reading again
// gives the same error. A loop that waits for End must therefore stop at Error too.
Token Lexer::scan() {
    const int n = static_cast<int>(m_text.size());
    while (m_pos < n && m_text[m_pos].isSpace())
        ++m_pos;
    Token t;
    t.position = m_pos;
    if (m_pos >= n) {
        t.kind = TokenKind::End;
        return t;
    }
    const QChar c = m_text[m_pos];
    if (isNameStart(c)) {
        int end = m_pos + 1;
        while (end < n && isNamePart(m_text[end]))
            ++end;
        t.kind = TokenKind::Name;
        t.text = m_text.mid(m_pos, end - m_pos);
        m_pos = end;
        return t;
    }
    if (c.isDigit()) {
        int end = m_pos;
        while (end < n && m_text[end].isDigit())
            ++end;
        bool decimal = false;
        // A point belongs to the number only when a digit follows: 1.5 is one token, while "1."
        // gives the number 1 and then the symbol ".".
        if (end + 1 < n && m_text[end] == QLatin1Char('.') && m_text[end + 1].isDigit()) {
            decimal = true;
            ++end;
            while (end < n && m_text[end].isDigit())
                ++end;
        }
        t.kind = TokenKind::Number;
        t.text = m_text.mid(m_pos, end - m_pos);
        m_pos = end;
        bool ok = false;
        const double v = t.text.toDouble(&ok);
        if (!ok)
            return errorToken(QStringLiteral("invalid number"), t.position);
        // 2147483647 is still an int32, 2147483648 becomes a real, and so does 2.0 because it has
        // a point. The range test must come before the cast, which is undefined for a double that
        // does not fit.
        if (!decimal && v <= std::numeric_limits<int32_t>::max())
            t.value = Value::int32(static_cast<int32_t>(v));
        else
            t.value = Value::real(v);
        return t;
    }
    if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
        QString content;
        int i = m_pos + 1;
        while (true) {
            if (i >= n)
                return errorToken(QStringLiteral("unterminated text"), t.position);
            if (m_text[i] == c) {
                // A doubled quote stands for one: 'it''s' yields it's. The other kind of quote is
                // ordinary content.
                if (i + 1 < n && m_text[i + 1] == c) {
                    content += c;
                    i += 2;
                    continue;
                }
                break;
            }
            content += m_text[i++];
        }
        m_pos = i + 1;
        t.kind = TokenKind::Text;
        t.text = content;
        t.value = Value::text(content);
        return t;
    }
    if (c == QLatin1Char('[')) {
        const int close = static_cast<int>(m_text.indexOf(QLatin1Char(']'), m_pos + 1));
        if (close < 0)
            return errorToken(QStringLiteral("unterminated name"), t.position);
        t.kind = TokenKind::BracketName;
        t.text = m_text.mid(m_pos + 1, close - m_pos - 1);
        m_pos = close + 1;
        // Blanks inside the brackets stay in the name; the trimmed copy serves only this test.
        if (t.text.trimmed().isEmpty())
            return errorToken(QStringLiteral("empty name"), t.position);
        return t;
    }
    if (c == QLatin1Char('#')) {
        const int close = static_cast<int>(m_text.indexOf(QLatin1Char('#'), m_pos + 1));
        if (close < 0)
            return errorToken(QStringLiteral("unterminated date"), t.position);
        const QString content = m_text.mid(m_pos + 1, close - m_pos - 1);
        m_pos = close + 1;
        const auto serial = parseDateLiteral(content);
        if (!serial)
            return errorToken(QStringLiteral("invalid date"), t.position);
        t.kind = TokenKind::Date;
        t.text = content;
        t.value = Value::date(*serial);
        return t;
    }
    // Tried before the single characters, otherwise "<=" would arrive as "<" and then "=".
    static const char* const twoChar[] = {"<>", "<=", ">="};
    for (const char* s : twoChar) {
        if (m_text.mid(m_pos, 2) == QLatin1String(s)) {
            t.kind = TokenKind::Symbol;
            t.text = QLatin1String(s);
            m_pos += 2;
            return t;
        }
    }
    if (QStringLiteral("(),*+-/=<>.;").contains(c)) {
        t.kind = TokenKind::Symbol;
        t.text = QString(c);
        ++m_pos;
        return t;
    }
    return errorToken(QStringLiteral("unexpected character '%1'").arg(c), t.position);
}

} // namespace vantor::sql
