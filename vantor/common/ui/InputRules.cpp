#include "InputRules.h"

#include "ui/Colors.h"
#include "ui/Seam.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDropEvent>
#include <QEvent>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMetaObject>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>

#include <memory>

namespace vantor::ui {

namespace {

constexpr QChar kBackspace(8);
// The name Qt gives the line edit inside a spin box or date edit.
constexpr char kSpinBoxEditor[] = "qt_spinbox_lineedit";

// The line edit that holds a box's text: the box itself, or the editor inside a combo or spin box.
QLineEdit* editorOf(QWidget* box) {
    if (auto* edit = qobject_cast<QLineEdit*>(box))
        return edit;
    if (auto* combo = qobject_cast<QComboBox*>(box))
        return combo->lineEdit();
    if (qobject_cast<QAbstractSpinBox*>(box))
        return box->findChild<QLineEdit*>(QLatin1String(kSpinBoxEditor), Qt::FindDirectChildrenOnly);
    return nullptr;
}

// A typed character, as against the control characters that keys such as Enter, Esc and Tab
// carry as their text.
bool typesCharacter(QChar c) {
    return c.unicode() >= 32 && c.unicode() != 127;
}

QString boxText(QWidget* box) {
    if (auto* combo = qobject_cast<QComboBox*>(box))
        return combo->currentText();
    if (QLineEdit* edit = editorOf(box))
        return edit->text();
    return QString();
}

// Sets a box's text the way code would, so that a bound box takes it as an edit.
void setBoxText(QWidget* box, const QString& text) {
    if (auto* edit = qobject_cast<QLineEdit*>(box)) {
        edit->setText(text);
    } else if (auto* combo = qobject_cast<QComboBox*>(box)) {
        if (combo->isEditable())
            combo->setEditText(text);
        else
            combo->setCurrentIndex(combo->findText(text));
    }
}

// Event filter holding one box's rules.
class InputRuleFilter : public QObject {
public:
    InputRuleFilter(QWidget* box, const InputRuleSet& rules)
        : QObject(box), m_box(box), m_rules(rules) {
        setObjectName(QStringLiteral("vantorInputRules"));
    }
    const InputRuleSet& rules() const { return m_rules; }
    void setRules(const InputRuleSet& rules) { m_rules = rules; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != m_box)
            return false;
        switch (event->type()) {
        case QEvent::FocusIn:
            if (ignoredReason(static_cast<QFocusEvent*>(event)->reason()) && m_inside)
                setEntryColor();
            else
                entered();
            return false;
        case QEvent::FocusOut:
            if (ignoredReason(static_cast<QFocusEvent*>(event)->reason()))
                return false;
            left();
            return false;
        case QEvent::KeyPress:
            return !keyPassed(static_cast<QKeyEvent*>(event));
        default:
            return false;
        }
    }

private:
    // The window turning inactive (a modal window over it, another program) or a popup does
    // not take the focus from the box: it keeps its colour and gets the focus back as it was.
    static bool ignoredReason(Qt::FocusReason reason) {
        return reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason;
    }

    void setEntryColor() {
        if (m_rules.highlight != HighlightKind::None &&
            m_rules.highlight != HighlightKind::StaticSearch)
            setBackColor(m_box, focusColor());
    }

    void entered() {
        // Code may move the focus while the window is inactive, and then no box is told it
        // lost the focus: the box that had it is left now.
        if (QWidget* window = m_box->window())
            for (InputRuleFilter* other : window->findChildren<InputRuleFilter*>(
                     QStringLiteral("vantorInputRules")))
                if (other != this && other->m_inside)
                    other->left();
        m_inside = true;
        setEntryColor();
        if (m_rules.selectOnEntry) {
            // After the box's own focus handling, which may place the cursor.
            QPointer<QLineEdit> edit = editorOf(m_box);
            if (edit) {
                edit->selectAll();
                QMetaObject::invokeMethod(
                    edit,
                    [edit] {
                        if (edit && edit->hasFocus())
                            edit->selectAll();
                    },
                    Qt::QueuedConnection);
            }
        }
    }

    void left() {
        m_inside = false;
        if (m_rules.highlight != HighlightKind::None)
            setBackColor(m_box, restColor(m_rules.highlight));
        const bool search = m_rules.highlight == HighlightKind::Search ||
                            m_rules.highlight == HighlightKind::StaticSearch;
        if (search && !boxText(m_box).isEmpty())
            setBoxText(m_box, QString());
        if (m_rules.upperOnLeave) {
            const QString text = boxText(m_box);
            const QString upper = text.toUpper();
            if (upper != text)
                setBoxText(m_box, upper);
        }
    }

    bool keyPassed(QKeyEvent* event) {
        QChar key;
        if (event->key() == Qt::Key_Backspace) {
            key = kBackspace;
        } else {
            const QString text = event->text();
            if (text.isEmpty() || !typesCharacter(text.at(0)))
                return true;
            if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
                return true;
            key = text.at(0);
        }
        const QLineEdit* edit = editorOf(m_box);
        const QString text = boxText(m_box);
        const int selection = edit ? int(edit->selectedText().size()) : 0;
        bool beep = false;
        if (acceptBoxKey(m_rules, text, selection, key, &beep))
            return true;
        if (beep)
            Seam::current().beep();
        return false;
    }

    QWidget* m_box;
    InputRuleSet m_rules;
    bool m_inside = false;
};

InputRuleFilter* filterOf(const QWidget* box) {
    return box ? box->findChild<InputRuleFilter*>(QStringLiteral("vantorInputRules"),
                                                  Qt::FindDirectChildrenOnly)
               : nullptr;
}

// Sees every paste and drop into a one-line box of the program: the text goes in on one line
// and within the box's rules. A spin box's own editor is left to the spin box, which reads
// what it takes as its value.
class OneLinePasteFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::KeyPress:
            if (static_cast<QKeyEvent*>(event)->matches(QKeySequence::Paste))
                return pasteKey(watched);
            return false;
        case QEvent::ContextMenu:
            return contextMenu(qobject_cast<QLineEdit*>(watched),
                               static_cast<QContextMenuEvent*>(event));
        case QEvent::MouseButtonRelease:
            // The X11 selection is pasted by the middle button.
            if (static_cast<QMouseEvent*>(event)->button() == Qt::MiddleButton &&
                QGuiApplication::clipboard()->supportsSelection())
                return paste(qobject_cast<QLineEdit*>(watched),
                             QGuiApplication::clipboard()->text(QClipboard::Selection));
            return false;
        case QEvent::Drop:
            return drop(qobject_cast<QLineEdit*>(watched), static_cast<QDropEvent*>(event));
        default:
            return false;
        }
    }

private:
    // The box whose rules apply to an editor: an editable combo box, or the line edit itself.
    static QWidget* boxOf(QLineEdit* edit) {
        auto* combo = qobject_cast<QComboBox*>(edit->parentWidget());
        return combo && combo->lineEdit() == edit ? static_cast<QWidget*>(combo) : edit;
    }

    static bool handled(const QLineEdit* edit) {
        return edit && !edit->isReadOnly() && edit->objectName() != QLatin1String(kSpinBoxEditor);
    }

    // Whether a text may be inserted over the selection; a refusal beeps.
    static bool allowed(QLineEdit* edit, const QString& inserted) {
        const std::optional<InputRuleSet> rules = inputRules(boxOf(edit));
        if (!rules || inserted.isEmpty() ||
            acceptBoxInsert(*rules, edit->text(), int(edit->selectedText().size()), inserted))
            return true;
        Seam::current().beep();
        return false;
    }

    // Takes over a paste that would break a line or a rule; true when it did.
    static bool paste(QLineEdit* edit, const QString& text) {
        if (!handled(edit))
            return false;
        const QString line = oneLineText(text);
        if (!allowed(edit, line))
            return true;
        if (line == text)
            return false;
        edit->insert(line);
        return true;
    }

    static bool pasteKey(QObject* watched) {
        auto* edit = qobject_cast<QLineEdit*>(watched);
        if (auto* combo = qobject_cast<QComboBox*>(watched))
            edit = combo->lineEdit();
        return paste(edit, QGuiApplication::clipboard()->text());
    }

    // The paste item of a box's standard menu. Older Qt releases leave its object name empty,
    // so it is also known by the paste shortcut that ends its text.
    static QAction* pasteAction(const QMenu& menu) {
        const QString shortcut =
            QLatin1Char('\t') + QKeySequence(QKeySequence::Paste).toString(QKeySequence::NativeText);
        for (QAction* action : menu.actions())
            if (action->objectName() == QLatin1String("edit-paste") || action->text().endsWith(shortcut))
                return action;
        return nullptr;
    }

    // The box's own menu, with its paste going the way of Ctrl+V.
    static bool contextMenu(QLineEdit* box, QContextMenuEvent* event) {
        if (!handled(box) || box->contextMenuPolicy() != Qt::DefaultContextMenu)
            return false;
        QPointer<QLineEdit> edit = box;
        std::unique_ptr<QMenu> menu(edit->createStandardContextMenu());
        if (QAction* action = pasteAction(*menu)) {
            action->disconnect();
            QObject::connect(action, &QAction::triggered, edit, [edit] {
                const QString text = QGuiApplication::clipboard()->text();
                if (edit && !paste(edit, text))
                    edit->paste();
            });
        }
        menu->exec(event->globalPos());
        return true;
    }

    // A drop goes in as the box's own drop of the text on one line.
    static bool drop(QLineEdit* edit, QDropEvent* event) {
        const QMimeData* data = event->mimeData();
        if (!handled(edit) || !data || !data->hasText())
            return false;
        const QString text = data->text();
        const QString line = oneLineText(text);
        if (!allowed(edit, line)) {
            event->ignore();
            return true;
        }
        if (line == text)
            return false;
        QMimeData lineData;
        lineData.setText(line);
        QDropEvent lineDrop(event->position(), event->possibleActions(), &lineData,
                            event->buttons(), event->modifiers());
        lineDrop.setDropAction(event->dropAction());
        QCoreApplication::sendEvent(edit, &lineDrop);
        event->setDropAction(lineDrop.dropAction());
        event->setAccepted(lineDrop.isAccepted());
        return true;
    }
};

} // namespace

std::optional<KeyClass> keyClassFromName(const QString& name) {
    static const std::pair<const char*, KeyClass> names[] = {
        {"DigitsOnly", KeyClass::DigitsOnly},       {"DecimalComma", KeyClass::DecimalComma},
        {"SignedDecimal", KeyClass::SignedDecimal}, {"PhoneNumber", KeyClass::PhoneNumber},
        {"AccountNumber", KeyClass::AccountNumber}, {"MonthDay", KeyClass::MonthDay},
        {"NoTyping", KeyClass::NoTyping},
    };
    for (const auto& [text, keyClass] : names)
        if (name.trimmed().compare(QLatin1String(text), Qt::CaseInsensitive) == 0)
            return keyClass;
    return std::nullopt;
}

bool keyClassAdmits(KeyClass keyClass, QChar key) {
    const char16_t c = key.unicode();
    const bool digit = c >= u'0' && c <= u'9';
    const bool backspace = c == 8;
    switch (keyClass) {
    case KeyClass::DigitsOnly:
        return digit || backspace;
    case KeyClass::DecimalComma:
        return digit || backspace || c == u',';
    case KeyClass::SignedDecimal:
        return digit || backspace || c == u',' || c == u'-';
    case KeyClass::PhoneNumber:
        return digit || backspace || c == u'-' || c == u'/';
    case KeyClass::AccountNumber:
        return digit || backspace || c == u'-';
    case KeyClass::MonthDay:
        return (c >= u'1' && c <= u'9') || backspace;
    case KeyClass::NoTyping:
        return false;
    }
    return false;
}

QColor focusColor() {
    return colorFromWindows(0x00FFFF80u);
}

QColor restColor(HighlightKind kind) {
    switch (kind) {
    case HighlightKind::Search:
    case HighlightKind::StaticSearch:
        return colorFromWindows(0x00FFC0C0u);
    case HighlightKind::QuickFilter:
        return colorFromWindows(0x00FFFFC0u);
    case HighlightKind::Normal:
    case HighlightKind::None:
        break;
    }
    return systemWindowColor();
}

QString oneLineText(const QString& text) {
    QString line = text;
    line.replace(QLatin1String("\r\n"), QLatin1String(" "));
    line.replace(QLatin1Char('\r'), QLatin1Char(' '));
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return line;
}

void enableOneLinePaste() {
    static QPointer<OneLinePasteFilter> filter;
    if (filter || !qApp)
        return;
    filter = new OneLinePasteFilter(qApp);
    qApp->installEventFilter(filter);
}

void installInputRules(QWidget* box, const InputRuleSet& rules) {
    if (!box)
        return;
    enableOneLinePaste();
    if (InputRuleFilter* filter = filterOf(box)) {
        filter->setRules(rules);
        return;
    }
    auto* filter = new InputRuleFilter(box, rules);
    box->installEventFilter(filter);
    if (rules.highlight != HighlightKind::None && rules.highlight != HighlightKind::Normal &&
        !box->hasFocus())
        setBackColor(box, restColor(rules.highlight));
}

std::optional<InputRuleSet> inputRules(const QWidget* box) {
    if (const InputRuleFilter* filter = filterOf(box))
        return filter->rules();
    return std::nullopt;
}

bool acceptBoxKey(const InputRuleSet& rules, const QString& text, int selectionLength, QChar key,
                  bool* beep) {
    *beep = false;
    if (rules.keyClass && !keyClassAdmits(*rules.keyClass, key)) {
        *beep = true;
        return false;
    }
    if (key != kBackspace && rules.maxLength > 0 &&
        text.size() - selectionLength >= rules.maxLength)
        return false;
    return true;
}

bool acceptBoxInsert(const InputRuleSet& rules, const QString& text, int selectionLength,
                     const QString& inserted) {
    if (rules.keyClass)
        for (const QChar c : inserted)
            if (!keyClassAdmits(*rules.keyClass, c))
                return false;
    return rules.maxLength <= 0 || text.size() - selectionLength + inserted.size() <= rules.maxLength;
}

bool acceptGridKey(const GridColumnLimit& column, const std::optional<QString>& cellText,
                   QChar key) {
    if (!cellText)
        return true;
    if (column.keyClass && !keyClassAdmits(*column.keyClass, key))
        return false;
    if (key != kBackspace && column.fieldLength > 0 && cellText->size() >= column.fieldLength)
        return false;
    if (cellText->size() < column.maxChars)
        return true;
    switch (column.atLimit) {
    case AtLimitSet::Empty:
        return false;
    case AtLimitSet::BackspaceComma:
        return key == kBackspace || key == QLatin1Char(',');
    case AtLimitSet::BackspaceCommaPoint:
        return key == kBackspace || key == QLatin1Char(',') || key == QLatin1Char('.');
    }
    return false;
}

GridCellLimits& GridCellLimits::setColumn(int column, int maxChars,
                                          std::optional<KeyClass> keyClass) {
    m_columns[column] = GridColumnLimit{maxChars, keyClass, m_atLimit};
    return *this;
}

GridColumnLimit GridCellLimits::column(int column) const {
    const auto it = m_columns.find(column);
    if (it == m_columns.end())
        return GridColumnLimit{0, std::nullopt, m_atLimit};
    return it->second;
}

bool GridCellLimits::filterGridKey(int columnIndex, const std::optional<QString>& cellText,
                                   QChar key, int fieldLength) const {
    GridColumnLimit limit = column(columnIndex);
    limit.fieldLength = fieldLength;
    if (acceptGridKey(limit, cellText, key))
        return true;
    Seam::current().beep();
    return false;
}

} // namespace vantor::ui
