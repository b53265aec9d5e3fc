#include "ui/Binder.h"
#include "ui/DataGrid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>

namespace vantor::test {
namespace {

bool near(QColor a, QColor b) {
    // A push button's face is a gentle gradient of its colour.
    return std::abs(a.red() - b.red()) <= 40 && std::abs(a.green() - b.green()) <= 40 &&
           std::abs(a.blue() - b.blue()) <= 40;
}

QString colorText(QColor color) {
    return color.name();
}

// A back colour that a layout gives ("backColor") shows on every kind of control, enabled or
// disabled: looked at where the control paints its background and no text or frame.
TEST(Colors, LayoutBackColorShowsOnEveryKindOfControl) {
    const QColor salmon(0xFF, 0xC0, 0x80); // &H0080C0FF&
    struct Case {
        const char* kind;
        std::function<QWidget*(QWidget*)> make;
        QPoint at; // from the control's bottom right corner
    };
    const Case cases[] = {
        {"text box", [](QWidget* p) { return new QLineEdit(QStringLiteral("1"), p); }, {-6, -8}},
        {"check box", [](QWidget* p) { return new QCheckBox(QStringLiteral("NEM"), p); }, {-4, -4}},
        {"option button", [](QWidget* p) { return new QRadioButton(QStringLiteral("Igen"), p); }, {-4, -4}},
        {"push button", [](QWidget* p) { return new QPushButton(QStringLiteral("1."), p); }, {-10, -6}},
        {"tool button", [](QWidget* p) { return new QToolButton(p); }, {-6, -6}},
        {"label", [](QWidget* p) { return new QLabel(QStringLiteral("Név"), p); }, {-4, -4}},
        {"combo box", [](QWidget* p) {
             auto* combo = new QComboBox(p);
             combo->setEditable(true);
             return combo;
         }, {-40, -8}},
        {"grid", [](QWidget* p) { return new ui::DataGrid(p); }, {-20, -20}},
    };
    for (const bool enabled : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.kind) + (enabled ? "" : ", disabled"));
            QWidget window;
            window.resize(200, 100);
            QWidget* control = c.make(&window);
            control->setGeometry(10, 10, 150, 60);
            control->setProperty("backColor", QStringLiteral("&H0080C0FF&"));
            control->setEnabled(enabled);
            ui::bindLayout(&window);
            window.show();
            const QImage image = control->grab().toImage();
            const QPoint at = QPoint(control->width(), control->height()) + c.at;
            const QColor shown = image.pixelColor(at);
            EXPECT_TRUE(near(shown, salmon)) << colorText(shown).toStdString();
        }
    }
}

// A disabled box keeps dark text on its colour.
TEST(Colors, DisabledBoxKeepsDarkTextOnItsColour) {
    QWidget window;
    auto* box = new QLineEdit(QStringLiteral("WWWWWW"), &window);
    box->setGeometry(10, 10, 150, 24);
    box->setProperty("backColor", QStringLiteral("&H00C0FFFF&"));
    box->setEnabled(false);
    ui::bindLayout(&window);
    window.show();
    const QImage image = box->grab().toImage();
    int darkest = 255;
    for (int x = 4; x < 60; ++x)
        for (int y = 6; y < 18; ++y)
            darkest = std::min(darkest, qGray(image.pixel(x, y)));
    EXPECT_LT(darkest, 64);
}

} // namespace
} // namespace vantor::test
