/*
 * Turns the dynamic properties of a built widget tree into behaviour: colours, typing rules and
 * data binding. bindLayout() makes one pass over the root and its descendants; each widget gets
 * its colours, then its input rules, and last, if it names a data control, its binding. The
 * controls are indexed by object name before the pass, so a widget may come before its control in
 * the tree. A colour, rule name or control name that can't be resolved is logged and passed over,
 * so one mistake doesn't stop the rest.
 */
#include "Binder.h"

#include "ui/Colors.h"
#include "ui/DataControl.h"
#include "ui/InputRules.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QHash>
#include <QLineEdit>
#include <QVariant>
#include <QWidget>

namespace vantor::ui {

namespace {

// The line edits that sit inside combo and spin boxes belong to their box.
bool isInnerEditor(const QWidget* widget) {
    const QWidget* parent = widget->parentWidget();
    return parent && (qobject_cast<const QComboBox*>(parent) ||
                      qobject_cast<const QAbstractSpinBox*>(parent));
}

bool isEditBox(const QWidget* widget) {
    return qobject_cast<const QLineEdit*>(widget) && !isInnerEditor(widget);
}

// The inner line edits of combo boxes come through this test too. QLineEdit has a built-in
// maxLength property that is valid on every instance, so for a line edit it would say nothing
// about the layout and is not counted.
bool hasRuleProperty(const QWidget* widget) {
    for (const char* name : {"keyClass", "upperOnLeave", "selectOnEntry", "focusHighlight"})
        if (widget->property(name).isValid())
            return true;
    return !qobject_cast<const QLineEdit*>(widget) && widget->property("maxLength").isValid();
}

// Case and surrounding blanks don't matter, so " StaticSearch " is found. An unknown name gives
// nullopt rather than None, which lets the caller warn and keep its default.
std::optional<HighlightKind> highlightFromName(const QString& name) {
    const QString n = name.trimmed().toLower();
    if (n == QLatin1String("normal") || n == QLatin1String("true"))
        return HighlightKind::Normal;
    if (n == QLatin1String("search"))
        return HighlightKind::Search;
    if (n == QLatin1String("staticsearch"))
        return HighlightKind::StaticSearch;
    if (n == QLatin1String("quickfilter"))
        return HighlightKind::QuickFilter;
    if (n == QLatin1String("none") || n == QLatin1String("false"))
        return HighlightKind::None;
    return std::nullopt;
}

void applyColors(QWidget* widget) {
    for (const char* name : {"backColor", "foreColor"}) {
        const QVariant property = widget->property(name);
        if (!property.isValid())
            continue;
        const QColor color = colorFromWindows(property.toString());
        if (!color.isValid()) {
            qWarning("%s: bad colour value %s", qPrintable(widget->objectName()),
                     qPrintable(property.toString()));
            continue;
        }
        if (qstrcmp(name, "backColor") == 0)
            setBackColor(widget, color);
        else
            setForeColor(widget, color);
    }
}

void applyInputRules(QWidget* widget) {
    const bool editBox = isEditBox(widget);
    if (!editBox && !hasRuleProperty(widget))
        return;
    InputRuleSet rules;
    // A free-standing line edit is highlighted without asking; any other widget only when its
    // focusHighlight names a kind.
    rules.highlight = editBox ? HighlightKind::Normal : HighlightKind::None;
    if (const QVariant v = widget->property("focusHighlight"); v.isValid()) {
        if (const auto kind = highlightFromName(v.toString()))
            rules.highlight = *kind;
        else
            qWarning("%s: unknown focusHighlight %s", qPrintable(widget->objectName()),
                     qPrintable(v.toString()));
    }
    if (const QVariant v = widget->property("keyClass"); v.isValid() && !v.toString().isEmpty()) {
        rules.keyClass = keyClassFromName(v.toString());
        if (!rules.keyClass)
            qWarning("%s: unknown keyClass %s", qPrintable(widget->objectName()),
                     qPrintable(v.toString()));
    }
    if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
        // A line edit's own limit would also cut text set by code or shown from a row; the
        // layout's maxLength limits typing only.
        if (edit->inputMask().isEmpty() && edit->maxLength() != 32767) {
            // 32767 is QLineEdit's default, so another value is a limit someone set: a limit of 10
            // moves into the rules and the widget goes back to 32767. With an input mask
            // maxLength() reports the mask's length instead, hence the first test.
            rules.maxLength = edit->maxLength();
            edit->setMaxLength(32767);
        }
    } else if (const QVariant v = widget->property("maxLength"); v.isValid()) {
        rules.maxLength = v.toInt();
    }
    // A property that was not set reads as false here and on the next line.
    rules.upperOnLeave = widget->property("upperOnLeave").toBool();
    rules.selectOnEntry = widget->property("selectOnEntry").toBool();
    installInputRules(widget, rules);
}

} // namespace

int bindLayout(QWidget* root) {
    if (!root)
        return 0;
    QHash<QString, DataControl*> controls;
    for (DataControl* control : root->findChildren<DataControl*>())
        controls.insert(control->objectName(), control);

    int bound = 0;
    QList<QWidget*> widgets = root->findChildren<QWidget*>();
    // findChildren() leaves out the root itself, which may carry properties too.
    widgets.prepend(root);
    for (QWidget* widget : widgets) {
        applyColors(widget);
        // This must come before the binding. The bound controls show their row as soon as they are
        // bound, and a line edit still limited to 10 characters would cut a longer stored text.
        applyInputRules(widget);
        const QVariant source = widget->property("dataSource");
        if (!source.isValid() || source.toString().isEmpty())
            continue;
        DataControl* control = controls.value(source.toString());
        // DataBindable is no QObject, so qobject_cast can't find it; the cast goes across from the
        // widget to its other base.
        auto* bindable = dynamic_cast<DataBindable*>(widget);
        if (!control || !bindable) {
            qWarning("%s: cannot bind to data control %s", qPrintable(widget->objectName()),
                     qPrintable(source.toString()));
            continue;
        }
        bindable->bindDataSource(control, widget->property("dataField").toString());
        ++bound;
    }
    return bound;
}

} // namespace vantor::ui
