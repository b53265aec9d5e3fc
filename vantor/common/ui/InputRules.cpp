#include "InputRules.h"

#include "ui/Colors.h"
#include "ui/Seam.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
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

// The line edit that holds a box's text: the box itself, or the editor inside a combo or spin box.
QLineEdit* editorOf(QWidget* box) {
    if (auto* edit = qobject_cast<QLineEdit*>(box))
        return edit;
    if (auto* combo = qobject_cast<QComboBox*>(box))
        return combo->lineEdit();
    if (qobject_cast<QAbstractSpinBox*>(box))
        return box->findChild<QLineEdit*>();
    return nullptr;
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
        if (watched != m_box && watched != editorOf(m_box))
            return false;
        if (limitsInserts()) {
            switch (event->type()) {
            case QEvent::ContextMenu:
                return contextMenu(static_cast<QContextMenuEvent*>(event));
            case QEvent::MouseButtonRelease:
                // The X11 selection is pasted by the middle button.
                if (static_cast<QMouseEvent*>(event)->button() == Qt::MiddleButton)
                    return !insertAllowed(
                        QGuiApplication::clipboard()->text(QClipboard::Selection));
                break;
            case QEvent::Drop: {
                const QMimeData* data = static_cast<QDropEvent*>(event)->mimeData();
                return data && !insertAllowed(data->text());
            }
            default:
                break;
            }
        }
        if (watched != m_box)
            return false;
        switch (event->type()) {
        case QEvent::FocusIn:
            if (ignoredReason(static_cast<QFocusEvent*>(event)->reason()))
                return false;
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
    // Switching to another window or opening a popup is not leaving the box.
    static bool ignoredReason(Qt::FocusReason reason) {
        return reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason;
    }

    void entered() {
        if (m_rules.highlight != HighlightKind::None &&
            m_rules.highlight != HighlightKind::StaticSearch)
            setBackColor(m_box, focusColor());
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

    bool limitsInserts() const { return m_rules.keyClass || m_rules.maxLength > 0; }

    // Whether a text may be inserted over the selection; a refusal beeps.
    bool insertAllowed(const QString& inserted) {
        const QLineEdit* edit = editorOf(m_box);
        const int selection = edit ? int(edit->selectedText().size()) : 0;
        if (inserted.isEmpty() || acceptBoxInsert(m_rules, boxText(m_box), selection, inserted))
            return true;
        Seam::current().beep();
        return false;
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

    // The box's own menu, with its paste checked like Ctrl+V.
    bool contextMenu(QContextMenuEvent* event) {
        QPointer<QLineEdit> edit = editorOf(m_box);
        if (!edit)
            return false;
        std::unique_ptr<QMenu> menu(edit->createStandardContextMenu());
        if (QAction* paste = pasteAction(*menu)) {
            paste->disconnect();
            QObject::connect(paste, &QAction::triggered, edit, [this, edit] {
                if (edit && insertAllowed(QGuiApplication::clipboard()->text()))
                    edit->paste();
            });
        }
        menu->exec(event->globalPos());
        return true;
    }

    bool keyPassed(QKeyEvent* event) {
        if (event->matches(QKeySequence::Paste))
            return !limitsInserts() || insertAllowed(QGuiApplication::clipboard()->text());
        QChar key;
        if (event->key() == Qt::Key_Backspace) {
            key = kBackspace;
        } else {
            const QString text = event->text();
            if (text.isEmpty() || event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab)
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
};

InputRuleFilter* filterOf(const QWidget* box) {
    return box ? box->findChild<InputRuleFilter*>(QStringLiteral("vantorInputRules"),
                                                  Qt::FindDirectChildrenOnly)
               : nullptr;
}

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

void installInputRules(QWidget* box, const InputRuleSet& rules) {
    if (!box)
        return;
    if (InputRuleFilter* filter = filterOf(box)) {
        filter->setRules(rules);
        return;
    }
    auto* filter = new InputRuleFilter(box, rules);
    box->installEventFilter(filter);
    if (QLineEdit* editor = editorOf(box); editor && editor != box)
        editor->installEventFilter(filter);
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
                                   QChar key) const {
    if (acceptGridKey(column(columnIndex), cellText, key))
        return true;
    Seam::current().beep();
    return false;
}

} // namespace vantor::ui
