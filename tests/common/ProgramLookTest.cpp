/*
 * Checks how the programs' windows look and are laid out: the fonts that stand in for the Windows
 * ones, the language of Qt's own texts, and the sizes and drawing of message boxes, labels,
 * windows and text boxes. The tests build their widgets by hand or through a WindowHarness, hand
 * them to the ui functions, then show them and run the event loop before measuring, because layout
 * settles when a window is shown. Font, style and locale belong to the application object and are
 * shared by the tests, which read them and leave them as they were.
 */
#include "FrameTestWindow.h"
#include "WindowHarness.h"

#include "ui/ProgramLook.h"
#include "ui/Seam.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMainWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QStyleFactory>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>

// GoogleTest finds this function by the namespace of its argument. QString is in the global
// namespace, so this has to stand there too; inside vantor::test it would not be found and
// failures would not print the text this way.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace vantor::test {
namespace {

// The test main sets the program's look up as the programs do.
TEST(ProgramLook, WindowsFontsBecomeLiberationAtNinetySixDotsPerInch) {
    struct Case {
        const char* family;
        int points;
        const char* shownAs;
        int pixels;
    };
    // At 96 dots per inch a point is 96/72 pixels, rounded to whole pixels: 8 points are 10.67 and
    // give 11, 10 points are 13.33 and give 13, 12 give 16 and 9 give 12.
    const Case cases[] = {
        {"MS Sans Serif", 8, "Liberation Sans", 11},  {"Arial", 10, "Liberation Sans", 13},
        {"Times New Roman", 12, "Liberation Serif", 16}, {"Courier New", 9, "Liberation Mono", 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.family);
        // QFontInfo tells which font was matched, while QFont would repeat the family that was
        // asked for and hide the substitution.
        const QFontInfo shown(QFont(QString::fromLatin1(c.family), c.points));
        EXPECT_EQ(shown.family(), QString::fromLatin1(c.shownAs));
        EXPECT_EQ(shown.pixelSize(), c.pixels);
    }
    EXPECT_EQ(QFontInfo(QApplication::font()).family(), QStringLiteral("Liberation Sans"));
}

TEST(ProgramLook, QtSpeaksHungarianWhateverTheSystemLocale) {
    EXPECT_EQ(QLocale().name(), QStringLiteral("hu_HU"));
    // The standard buttons get their texts as the box is built, so it need not be shown. The
    // ampersand marks the access key and is part of the translated text.
    QMessageBox box(QMessageBox::Question, QStringLiteral("FIGYELEM!"), QStringLiteral("?"),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    EXPECT_EQ(box.button(QMessageBox::Yes)->text(), QStringLiteral("&Igen"));
    EXPECT_EQ(box.button(QMessageBox::No)->text(), QStringLiteral("&Nem"));
    EXPECT_EQ(box.button(QMessageBox::Cancel)->text(), QStringLiteral("Mégse"));
    QDialogButtonBox okCancel(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    EXPECT_EQ(okCancel.button(QDialogButtonBox::Ok)->text(), QStringLiteral("OK"));
}

// A message box is as wide as its title bar needs: a long title over a short question shows
// whole; a short title leaves the box as Qt lays it out.
TEST(ProgramLook, MessageBoxesAreWideEnoughForTheirTitle) {
    // Builds a notice box with the given title and measures it after it is shown and the event
    // loop has run. Text, icon and buttons stay the same, so a difference in width comes from the
    // title.
    const auto shownWidth = [](const QString& title) {
        auto box =
            ui::noticeBox({QStringLiteral("Indulhatnak az újraszámítások?"),
                           ui::NoticeIcon::Question, ui::NoticeButtons::YesNo, title, std::nullopt},
                          nullptr);
        box->show();
        QCoreApplication::processEvents();
        return box->width();
    };
    const QString longTitle = QStringLiteral("FIGYELEM! A művelet nem vonható vissza!");
    // The title is measured in bold, the wider case, and the box must be at least 100 pixels wider
    // than that text.
    QFont bold = QApplication::font();
    bold.setBold(true);
    EXPECT_GE(shownWidth(longTitle), QFontMetrics(bold).horizontalAdvance(longTitle) + 100);
    // The reference for the short title: a bare Qt box with the same icon, title, text and buttons
    // as shownWidth uses. The widths are compared for equality, so a change to one box must be
    // made to the other.
    QMessageBox plain(QMessageBox::Question, QStringLiteral("FIGYELEM!"),
                      QStringLiteral("Indulhatnak az újraszámítások?"),
                      QMessageBox::Yes | QMessageBox::No);
    plain.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(shownWidth(QStringLiteral("FIGYELEM!")), plain.width());
}

// Labels marked to size themselves follow every new text from the edge they lean on; other
// labels tall enough for two lines wrap.
TEST(ProgramLook, LabelsSizeThemselvesOrWrapAsMarked) {
    QWidget page;
    page.resize(400, 200);
    auto* left = new QLabel(QStringLiteral("A"), &page);
    left->setGeometry(10, 10, 20, 20);
    left->setProperty("autoSize", true);
    auto* right = new QLabel(QStringLiteral("B"), &page);
    right->setGeometry(100, 40, 200, 20);
    right->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    right->setProperty("autoSize", true);
    auto* tall = new QLabel(QStringLiteral("Tulajdonos- vagy alvállalkozó neve:"), &page);
    tall->setObjectName(QStringLiteral("tall"));
    tall->setGeometry(10, 80, 100, 40);
    ui::fitLayout(&page);
    page.show();

    // The texts change after fitLayout and show, so the labels must follow a later change and not
    // just be fitted once.
    left->setText(QStringLiteral("JÁRMŰ TÖRZSLAP"));
    right->setText(QStringLiteral("Műszaki vizsga dátuma (lejárat dátuma):"));
    QApplication::processEvents();
    EXPECT_EQ(left->x(), 10);
    EXPECT_GE(left->width(), left->fontMetrics().horizontalAdvance(left->text()));
    // QRect::right() is left plus width minus one: the label set at x 100 with width 200 ends at
    // 299, and as it is aligned right that edge must stay while it grows to the left.
    EXPECT_EQ(right->geometry().right(), 299);
    EXPECT_GE(right->width(), right->fontMetrics().horizontalAdvance(right->text()));
    EXPECT_TRUE(tall->wordWrap());
}

TEST(ProgramLook, MainWindowKeepsItsDesignedClientAreaBelowTheMenuBar) {
    for (const bool fixed : {false, true}) {
        SCOPED_TRACE(fixed ? "fixed size" : "sizable");
        QMainWindow window;
        window.setCentralWidget(new QWidget);
        window.menuBar()->addMenu(QStringLiteral("&Adatműveletek"));
        window.resize(600, 400);
        if (fixed)
            window.setFixedSize(window.size());
        ui::fitLayout(&window);
        window.show();
        QApplication::processEvents();
        EXPECT_EQ(window.centralWidget()->size(), QSize(600, 400));
        // The menu bar's height is added to the window, not taken from the central widget: 400
        // pixels of client area plus the bar.
        EXPECT_EQ(window.height(), 400 + window.menuBar()->height());
        // A fixed window has equal minimum and maximum sizes and must still have them after it has
        // grown by the menu bar; a sizable one must not become fixed.
        EXPECT_EQ(window.minimumSize() == window.maximumSize(), fixed);
    }
}

// On a screen smaller than a window (a laptop's 1366x768) the window opens inside the screen,
// frame included, and every control can still be scrolled to at its designed place; a window
// that fits is left alone.
TEST(ProgramLook, WindowLargerThanTheScreenOpensFittedWithItsControlsScrolledTo) {
    const QRect laptop(0, 0, 1366, 728);
    // With this frame the window of 1340 by 882 needs 1356 by 921 pixels: its width fits into
    // 1366, its height does not fit into 728.
    const QMargins frame(8, 31, 8, 8);
    auto build = [](QWidget& window, QWidget* client) {
        auto* corner = new QPushButton(QStringLiteral("Vissza"), client);
        corner->setObjectName(QStringLiteral("corner"));
        // The button ends at x 1320 and y 875, near the corner of the window, so it lies below
        // what the laptop area can show. The client area must therefore stay at least 875 high.
        corner->setGeometry(1240, 850, 80, 25);
        window.resize(1340, 882);
        window.setProperty("fixedBorder", true);
        ui::fitLayout(&window);
        return corner;
    };
    QMainWindow main;
    main.menuBar()->addMenu(QStringLiteral("&Vissza"));
    main.setCentralWidget(new QWidget);
    QDialog dialog;
    dialog.setObjectName(QStringLiteral("Lap"));
    dialog.setStyleSheet(QStringLiteral("QDialog#Lap { background-color: white; }"));
    for (QWidget* window : {static_cast<QWidget*>(&main), static_cast<QWidget*>(&dialog)}) {
        SCOPED_TRACE(window == &main ? "main window" : "dialog");
        QWidget* corner = build(*window, window == &main ? main.centralWidget() : &dialog);
        ASSERT_TRUE(ui::fitToScreenArea(window, laptop));
        window->show();
        QApplication::processEvents();
        EXPECT_TRUE(laptop.contains(QRect(QPoint(0, 0), window->size().grownBy(frame))));
        QWidget* client = ui::clientArea(window);
        EXPECT_EQ(corner->parentWidget(), client);
        EXPECT_EQ(corner->geometry(), QRect(1240, 850, 80, 25));
        EXPECT_GE(client->height(), 875);
        // A QScrollArea holds its widget inside a viewport, so the scroll area is two parents
        // above the client area.
        auto* scroll = qobject_cast<QScrollArea*>(client->parentWidget()->parentWidget());
        ASSERT_NE(scroll, nullptr);
        scroll->ensureWidgetVisible(corner);
        EXPECT_FALSE(corner->visibleRegion().isEmpty()) << "the corner can be scrolled to";
        if (window == &dialog)
            EXPECT_EQ(window->grab().toImage().pixelColor(200, 200), QColor(Qt::white))
                << "the dialog's own ground shows behind its scrolled controls";
        // Asked again with an area large enough for the window, the function has nothing to do and
        // returns false.
        EXPECT_FALSE(ui::fitToScreenArea(window, QRect(0, 0, 1920, 1080)));
    }
    QMainWindow small;
    small.setCentralWidget(new QWidget);
    small.resize(600, 400);
    EXPECT_FALSE(ui::fitToScreenArea(&small, laptop));
    EXPECT_EQ(ui::clientArea(&small), small.centralWidget());
}

// A window opened modally belongs to its caller and opens centred on the screen.
TEST(ProgramLook, ModalWindowBelongsToItsCallerAndOpensCentred) {
    WindowHarness h;
    FrameTestWindow& caller = h.open<FrameTestWindow>();
    // Registered before the click, because the callback has to check the child while it is open
    // and then close it.
    h.whenShown("FrameTestChild", [&](ui::Window& child) {
        QWindow* handle = child.form()->windowHandle();
        ASSERT_NE(handle, nullptr);
        EXPECT_EQ(handle->transientParent(), caller.form()->windowHandle());
        const QRect screen = child.form()->screen()->availableGeometry();
        // Centred up to the frame's margins, which the platform adds once the window shows.
        EXPECT_LE((child.form()->geometry().center() - screen.center()).manhattanLength(), 10);
        h.closeBox(child);
    });
    h.click("Command3");
}

// Text-box panels are drawn once and copied: a box must look exactly as the plain style draws
// it, whatever its size, colours and state, and a change of any of them must show.
TEST(ProgramLook, TextBoxesLookAsThePlainStyleDrawsThem) {
    // Declared before the box and so destroyed after it: setStyle does not take ownership, and the
    // box must not outlive a style it uses.
    std::unique_ptr<QStyle> plain(QStyleFactory::create(QStringLiteral("Fusion")));
    QLineEdit box;
    box.setText(QStringLiteral("Budapest"));
    struct Case {
        const char* what;
        std::function<void()> change;
    };
    // The changes add up, as the same box goes through the cases in order: the last one is narrow,
    // yellow, read-only and disabled at once.
    const Case cases[] = {
        {"as built", [] {}},
        {"narrower", [&] { box.resize(80, 21); }},
        {"a yellow base", [&] {
             QPalette palette = box.palette();
             palette.setColor(QPalette::Base, Qt::yellow);
             box.setPalette(palette);
         }},
        {"read-only", [&] { box.setReadOnly(true); }},
        {"disabled", [&] { box.setEnabled(false); }},
    };
    box.resize(120, 21);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.change();
        // Both pictures are taken of the same box in the same state, with nothing but the style
        // exchanged between them.
        box.setStyle(QApplication::style());
        const QImage program = box.grab().toImage();
        box.setStyle(plain.get());
        const QImage fusion = box.grab().toImage();
        EXPECT_EQ(program, fusion);
    }
    box.setStyle(QApplication::style());
}

} // namespace
} // namespace vantor::test
