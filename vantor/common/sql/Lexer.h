#pragma once

#include "core/Value.h"

#include <QString>

namespace vantor::sql {

// The kinds of token of the dialect's text.
enum class TokenKind { End, Name, BracketName, Text, Number, Date, Symbol, Error };

// One token: its kind, its text (a name, the content of a literal, a symbol), the value of a
// number or date literal, and where it starts in the text.
struct Token {
    TokenKind kind = TokenKind::End;
    QString text;
    Value value;
    int position = 0;
};

// Splits the dialect's text into tokens on demand, so that a caller may take the raw rest of
// the text at any point (the bracketed file path of INSERT ... SELECT is not tokenized).
class Lexer {
public:
    // Reads text from its beginning.
    explicit Lexer(const QString& text) : m_text(text) {}

    // The next token without consuming it.
    const Token& peek();
    // Consumes and returns the next token.
    Token next();
    // True when the next token is the keyword (a bare name, any case).
    bool atKeyword(const char* keyword);
    // True when the next token is the symbol.
    bool atSymbol(const char* symbol);
    // Consumes the keyword when it is next; true when it did.
    bool acceptKeyword(const char* keyword);
    // Consumes the symbol when it is next; true when it did.
    bool acceptSymbol(const char* symbol);
    // The raw text from the next token's start to the end; consumes it all.
    QString takeRest();

private:
    Token scan();
    QString m_text;
    int m_pos = 0;
    Token m_peeked;
    bool m_hasPeeked = false;
};

} // namespace vantor::sql
