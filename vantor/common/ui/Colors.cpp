#include "Colors.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QWidget>

namespace vantor::ui {

namespace {

// The palette entry that stands for a system colour index.
QColor systemColor(int index) {
    const QPalette palette = QApplication::palette();
    switch (index) {
    case 0: // scroll bar
        return palette.color(QPalette::Button);
    case 1:  // desktop
    case 12: // application workspace
        return palette.color(QPalette::Dark);
    case 2:  // active caption
    case 13: // highlight
        return palette.color(QPalette::Highlight);
    case 3: // inactive caption
        return palette.color(QPalette::Inactive, QPalette::Highlight);
    case 4:  // menu
    case 15: // button face
        return palette.color(QPalette::Button);
    case 5: // window
        return palette.color(QPalette::Base);
    case 6:  // window frame
    case 21: // 3D dark shadow
        return palette.color(QPalette::Shadow);
    case 7:  // menu text
    case 18: // button text
        return palette.color(QPalette::ButtonText);
    case 8: // window text
        return palette.color(QPalette::Text);
    case 9:  // caption text
    case 14: // highlight text
        return palette.color(QPalette::HighlightedText);
    case 10: // active border
    case 11: // inactive border
        return palette.color(QPalette::Mid);
    case 16: // button shadow
        return palette.color(QPalette::Dark);
    case 17: // grey text
        return palette.color(QPalette::Disabled, QPalette::Text);
    case 19: // inactive caption text
        return palette.color(QPalette::Inactive, QPalette::HighlightedText);
    case 20: // button highlight
        return palette.color(QPalette::Light);
    case 22: // 3D light
        return palette.color(QPalette::Midlight);
    case 23: // tooltip text
        return palette.color(QPalette::ToolTipText);
    case 24: // tooltip back
        return palette.color(QPalette::ToolTipBase);
    default:
        return palette.color(QPalette::Window);
    }
}

// Edit boxes and lists paint their back colour with Base; other widgets with Window.
bool paintsBase(const QWidget* widget) {
    return qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QComboBox*>(widget) ||
           qobject_cast<const QAbstractSpinBox*>(widget) ||
           qobject_cast<const QTextEdit*>(widget) || qobject_cast<const QPlainTextEdit*>(widget) ||
           qobject_cast<const QAbstractItemView*>(widget);
}

// The rest paint it with their background role: Button for every kind of button (a push
// button's face, the filled background of a check box), Window for labels and frames.
QPalette::ColorRole backRole(const QWidget* widget) {
    return paintsBase(widget) ? QPalette::Base : widget->backgroundRole();
}

} // namespace

QColor colorFromWindows(uint32_t value) {
    if (value & 0x80000000u)
        return systemColor(static_cast<int>(value & 0xFFu));
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

std::optional<uint32_t> parseWindowsColor(const QString& text) {
    QString t = text.trimmed();
    bool ok = false;
    uint32_t value = 0;
    if (t.startsWith(QLatin1String("&H"), Qt::CaseInsensitive)) {
        t = t.mid(2);
        if (t.endsWith(QLatin1Char('&')))
            t.chop(1);
        if (t.isEmpty() || t.size() > 8)
            return std::nullopt;
        value = t.toUInt(&ok, 16);
    } else {
        const qlonglong number = t.toLongLong(&ok);
        if (ok && number < 0 && number >= INT32_MIN)
            value = static_cast<uint32_t>(static_cast<int32_t>(number));
        else if (ok && number >= 0 && number <= 0xFFFFFFFFLL)
            value = static_cast<uint32_t>(number);
        else
            ok = false;
    }
    if (!ok)
        return std::nullopt;
    return value;
}

QColor colorFromWindows(const QString& text) {
    const auto value = parseWindowsColor(text);
    return value ? colorFromWindows(*value) : QColor();
}

QColor systemWindowColor() {
    return colorFromWindows(0x80000005u);
}

void setBackColor(QWidget* widget, const QColor& color) {
    QPalette palette = widget->palette();
    const QPalette::ColorRole role = backRole(widget);
    // A control given a colour of its own shows it disabled too; one in the system window
    // colour keeps the platform's disabled look.
    const QPalette defaults = QApplication::palette(widget);
    const bool own = color != systemWindowColor();
    auto paint = [&](QPalette::ColorRole target) {
        palette.setColor(QPalette::Active, target, color);
        palette.setColor(QPalette::Inactive, target, color);
        palette.setColor(QPalette::Disabled, target,
                         own ? color : defaults.color(QPalette::Disabled, target));
    };
    paint(role);
    // A disabled box keeps the dark text of an enabled one on its colour: the grey of
    // disabled text is made for the window's own grey and fades on light colours.
    if (role == QPalette::Base)
        palette.setColor(QPalette::Disabled, QPalette::Text,
                         own ? palette.color(QPalette::Active, QPalette::Text)
                             : defaults.color(QPalette::Disabled, QPalette::Text));
    widget->setPalette(palette);
    // A push button paints its whole face; the others show the colour by filling their back.
    if (role != QPalette::Base && !qobject_cast<const QPushButton*>(widget))
        widget->setAutoFillBackground(true);
}

void setForeColor(QWidget* widget, const QColor& color) {
    QPalette palette = widget->palette();
    for (const auto group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::Text, color);
        palette.setColor(group, QPalette::WindowText, color);
        palette.setColor(group, QPalette::ButtonText, color);
    }
    widget->setPalette(palette);
}

QColor backColor(const QWidget* widget) {
    return widget->palette().color(QPalette::Active, backRole(widget));
}

} // namespace vantor::ui
