/*
 * Evaluates a typed arithmetic expression and hands the result over through CalculatorResult.
 * ExpressionReader makes one pass over the text with m_pos as the shared reading position:
 * expression calls term, term calls factor, and factor goes back to expression inside parentheses,
 * so that * and / bind tighter than + and -. In the window, a text change runs recalculate, which
 * stores m_result; okCommand accepts that stored value and exitCommand publishes it.
 */
#include "KalkulatorFormX.h"

#include "ui_KalkulatorFormX.h"

#include "ArticleFieldRules.h"
#include "OutsideWindowSupport.h"

#include "core/HungarianFormat.h"
#include "core/ProgramValues.h"

#include <cmath>

namespace vantor::articles {

namespace {

// Deeper nesting than this is refused, so that a pasted wall of parentheses cannot exhaust
// the stack.
constexpr int kMaxDepth = 64;

// The point is not among them, so decimals take the comma; ×, ÷ and − are the same signs that
// ExpressionReader reads.
bool isOperatorOrNumberCharacter(QChar c) {
    return c.isDigit() || c == QLatin1Char(',') || c == QLatin1Char(' ') ||
           QStringLiteral("+-*/()×÷−").contains(c);
}

// A recursive-descent reader of expression := term {(+|-) term}; term := factor {(*|/) factor};
// factor := [+|-] factor | number | "(" expression ")".
class ExpressionReader {
public:
    explicit ExpressionReader(const QString& text) : m_text(text) {}

    std::optional<double> read() {
        const std::optional<double> value = expression(0);
        skipBlanks();
        // Text left over after a complete expression makes the whole malformed, as in "2)" or "1
        // 000", where the number ends after the 1. A result that overflows to infinity is refused
        // as well.
        if (!value || m_pos != m_text.size() || !std::isfinite(*value))
            return std::nullopt;
        return value;
    }

private:
    void skipBlanks() {
        while (m_pos < m_text.size() && m_text[m_pos].isSpace())
            ++m_pos;
    }
    // At the end of the text this gives a null QChar, which matches no operator or parenthesis and
    // so ends the loops of expression and term.
    QChar peek() {
        skipBlanks();
        return m_pos < m_text.size() ? m_text[m_pos] : QChar();
    }
    static bool isPlus(QChar c) { return c == QLatin1Char('+'); }
    static bool isMinus(QChar c) { return c == QLatin1Char('-') || c == QChar(0x2212); }
    static bool isTimes(QChar c) { return c == QLatin1Char('*') || c == QChar(0x00D7); }
    static bool isDivide(QChar c) { return c == QLatin1Char('/') || c == QChar(0x00F7); }

    // depth grows only through signs and parentheses: 64 nested opening parentheses are read, the
    // 65th is refused. For "2+3*4" the first term is 2, the second 12, and the value 14.
    std::optional<double> expression(int depth) {
        if (depth > kMaxDepth)
            return std::nullopt;
        std::optional<double> value = term(depth);
        while (value) {
            const QChar op = peek();
            if (!isPlus(op) && !isMinus(op))
                break;
            ++m_pos;
            const std::optional<double> right = term(depth);
            if (!right)
                return std::nullopt;
            // Folding into value at each step makes equal operators work from the left: "8-3-2" is
            // 5, then 3.
            value = isPlus(op) ? *value + *right : *value - *right;
        }
        return value;
    }

    std::optional<double> term(int depth) {
        std::optional<double> value = factor(depth);
        while (value) {
            const QChar op = peek();
            if (!isTimes(op) && !isDivide(op))
                break;
            ++m_pos;
            const std::optional<double> right = factor(depth);
            // Tested before the division, so "5/0" or "5/(2-2)" gives no result instead of
            // infinity.
            if (!right || (isDivide(op) && *right == 0))
                return std::nullopt;
            value = isTimes(op) ? *value * *right : *value / *right;
        }
        return value;
    }

    // A sign may stand before another factor, so "2*-3" is -6 and "--5" is 5; each sign counts as
    // one level of depth.
    std::optional<double> factor(int depth) {
        if (depth > kMaxDepth)
            return std::nullopt;
        const QChar c = peek();
        if (isPlus(c) || isMinus(c)) {
            ++m_pos;
            const std::optional<double> value = factor(depth + 1);
            if (!value)
                return std::nullopt;
            return isMinus(c) ? -*value : *value;
        }
        if (c == QLatin1Char('(')) {
            ++m_pos;
            const std::optional<double> value = expression(depth + 1);
            if (!value || peek() != QLatin1Char(')'))
                return std::nullopt;
            ++m_pos;
            return value;
        }
        return number();
    }

    // Skips no blanks itself and relies on the peek in factor. Where no digit follows, as at the
    // end of "5+", it gives nullopt.
    std::optional<double> number() {
        const qsizetype start = m_pos;
        while (m_pos < m_text.size() && m_text[m_pos].isDigit())
            ++m_pos;
        const qsizetype integerEnd = m_pos;
        if (m_pos < m_text.size() && m_text[m_pos] == QLatin1Char(',')) {
            ++m_pos;
            while (m_pos < m_text.size() && m_text[m_pos].isDigit())
                ++m_pos;
            // "5," and ",5" are not numbers of the regional form.
            if (m_pos == integerEnd + 1 || integerEnd == start)
                return std::nullopt;
        }
        if (m_pos == start)
            return std::nullopt;
        return parseNumber(m_text.mid(start, m_pos - start));
    }

    // A reference, so the string must outlive the reader.
    const QString& m_text;
    qsizetype m_pos = 0;
};

} // namespace

std::optional<double> evaluateExpression(const QString& expression) {
    return ExpressionReader(expression).read();
}

KalkulatorFormX::KalkulatorFormX() = default;
KalkulatorFormX::~KalkulatorFormX() = default;

void KalkulatorFormX::setupForm(QMainWindow* form) {
    m_ui = std::make_unique<Ui::KalkulatorFormX>();
    m_ui->setupUi(form);
}

void KalkulatorFormX::releaseForm() {
    m_ui.reset();
}

void KalkulatorFormX::onLoad() {
    form()->setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    m_result.reset();
    m_accepted = false;
    filterTypedCharacters(m_ui->Text1, isOperatorOrNumberCharacter);
    connect(m_ui->Text1, &QLineEdit::textChanged, this, &KalkulatorFormX::recalculate);
    connect(m_ui->Text1, &QLineEdit::returnPressed, this, &KalkulatorFormX::okCommand);
    connect(m_ui->Command1, &QPushButton::clicked, this, &KalkulatorFormX::okCommand);
    connect(m_ui->Command2, &QPushButton::clicked, this, &KalkulatorFormX::exitCommand);
    onEscape(form(), [this] { exitCommand(); });
    recalculate();
    m_ui->Text1->setFocus();
}

void KalkulatorFormX::recalculate() {
    if (!m_ui)
        return;
    m_result = evaluateExpression(m_ui->Text1->text());
    m_ui->Label3->setText(m_result ? formatNumber(*m_result) : QString());
}

void KalkulatorFormX::okCommand() {
    if (!m_result) {
        refuse(m_ui->Text1->text().trimmed().isEmpty()
                   ? QStringLiteral("Nincs kiszámítandó kifejezés!")
                   : QStringLiteral("Hibás kifejezés vagy nullával osztás! Nincs eredmény."));
        m_ui->Text1->setFocus();
        return;
    }
    // The result becomes the article's purchase price: one its box cannot show is refused.
    if (*m_result > 0 && !fitsPriceBox(*m_result)) {
        refuse(purchasePriceRefusal(*m_result));
        m_ui->Text1->setFocus();
        return;
    }
    m_accepted = true;
    exitCommand();
}

void KalkulatorFormX::exitCommand() {
    clearExitOnClose();
    // m_accepted is set by okCommand just before it calls this, so the other ways here write 0. An
    // accepted result of 0 looks the same to whoever reads CalculatorResult.
    programValues().CalculatorResult = m_accepted && m_result ? *m_result : 0.0;
    m_accepted = false;
    finishExit({});
}

} // namespace vantor::articles
