#pragma once

#include <QChar>
#include <QColor>
#include <QString>

#include <map>
#include <optional>

class QWidget;

namespace vantor::ui {

// The character classes that numeric boxes admit; Backspace is QChar(8).
enum class KeyClass {
    DigitsOnly,
    DecimalComma,
    SignedDecimal,
    PhoneNumber,
    AccountNumber,
    MonthDay,
    NoTyping
};

// The class named in a layout ("DigitsOnly", ...), or nullopt for an unknown name.
std::optional<KeyClass> keyClassFromName(const QString& name);
// True when a typed character (Backspace as QChar(8)) belongs to the class.
bool keyClassAdmits(KeyClass keyClass, QChar key);

// How an edit box behaves on entering and leaving: Normal rests in the system window colour;
// Search rests in &H00FFC0C0& and is emptied when left; StaticSearch is a Search box that keeps
// &H00FFC0C0& while it has the focus too; QuickFilter rests in &H00FFFFC0& and keeps its text;
// None leaves the colours alone. All but None and StaticSearch take the focus colour on entry.
enum class HighlightKind { Normal, Search, StaticSearch, QuickFilter, None };

// The input rules of one edit box, as its layout gives them.
struct InputRuleSet {
    HighlightKind highlight = HighlightKind::Normal;
    std::optional<KeyClass> keyClass;
    int maxLength = 0; // 0: no limit on typed characters
    bool upperOnLeave = false;
    bool selectOnEntry = false;
};

// The focus colour of edit boxes, &H00FFFF80&.
QColor focusColor();
// The resting colour of a box of the given kind (Normal: the system window colour now).
QColor restColor(HighlightKind kind);

// A pasted or dropped text as a one-line box takes it: each line break (CR, LF or a CRLF pair)
// becomes one blank.
QString oneLineText(const QString& text);
// Makes every one-line box of the program take pastes and drops through oneLineText() and
// within its rules (see acceptBoxInsert()); installInputRules() and each window's load do it.
void enableOneLinePaste();

// Installs the rules on a line edit, an editable or plain combo box, a spin box or date edit,
// or any other widget that takes focus (colours only). Installing again replaces the rules.
void installInputRules(QWidget* box, const InputRuleSet& rules);
// The rules installed on a widget, or nullopt.
std::optional<InputRuleSet> inputRules(const QWidget* box);

// Whether a typed character may enter a box: the class first (a refused character beeps), then
// the maximum length, which counts the selection as replaced (refused silently). Non-character
// keys never reach this test. Returns false when the character must be dropped; *beep tells
// whether the drop beeps.
bool acceptBoxKey(const InputRuleSet& rules, const QString& text, int selectionLength, QChar key,
                  bool* beep);

// Whether a pasted or dropped text may enter a box: every character of it in the class, and the
// text with the selection replaced no longer than the maximum length. A refusal beeps.
bool acceptBoxInsert(const InputRuleSet& rules, const QString& text, int selectionLength,
                     const QString& inserted);

// The characters that a grid column still takes once its cell is at the limit.
enum class AtLimitSet { Empty, BackspaceComma, BackspaceCommaPoint };

// One column's typing limit in an editable grid.
struct GridColumnLimit {
    int maxChars = 0;                 // an unlisted column has 0: it takes only the at-limit set
    std::optional<KeyClass> keyClass; // a character outside it is dropped whatever the length
    AtLimitSet atLimit = AtLimitSet::Empty;
    // The most characters the column's field stores (0: no such bound): the at-limit set never
    // lengthens a cell past it, so that what is typed can always be stored.
    int fieldLength = 0;
};

// Whether a character typed into a grid cell passes. cellText is nullopt when the grid cannot
// report the current cell's text: then the character passes unchanged. Every refusal beeps
// (the caller beeps through the seam, or uses filterGridKey()).
bool acceptGridKey(const GridColumnLimit& column, const std::optional<QString>& cellText,
                   QChar key);

// The limits of one editable grid: columns by index (from 0) and the grid's at-limit set.
class GridCellLimits {
public:
    explicit GridCellLimits(AtLimitSet atLimit = AtLimitSet::Empty) : m_atLimit(atLimit) {}
    GridCellLimits& setColumn(int column, int maxChars,
                              std::optional<KeyClass> keyClass = std::nullopt);
    // The limit of a column; an unlisted column has 0 and no class.
    GridColumnLimit column(int column) const;
    // acceptGridKey() for the current column, whose field stores at most fieldLength
    // characters (0: no such bound); beeps through the seam when it refuses.
    bool filterGridKey(int column, const std::optional<QString>& cellText, QChar key,
                       int fieldLength = 0) const;

private:
    AtLimitSet m_atLimit;
    std::map<int, GridColumnLimit> m_columns;
};

} // namespace vantor::ui
