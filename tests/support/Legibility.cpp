/*
 * Measures widgets against the space they have and returns the faults as lines of text.
 * legibilityFaults checks the window's outer size, then hands the client area to a Checker, which
 * walks the widget tree and tests each visible child's place and text and, for labels, overlap
 * with siblings. printPageFaults instead brings labels and frames from all levels into the client
 * area's coordinates and compares them there. Both judge labels through labelMisfit and
 * labelTextPlace. The numbers come from current geometry, so the window must be laid out before
 * either call.
 */
#include "Legibility.h"

#include "ui/DataControl.h"
#include "ui/DataGrid.h"
#include "ui/ProgramLook.h"

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDateTimeEdit>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTableView>
#include <QTabBar>
#include <QTextDocument>
#include <QToolBar>

#include <vector>

namespace vantor::test {

namespace {

QString sizeText(const QSize& size) {
    return QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
}

QString rectText(const QRect& rect) {
    return QStringLiteral("%1,%2 %3").arg(rect.x()).arg(rect.y()).arg(sizeText(rect.size()));
}

// Controls that draw their own insides: checked as one box, never looked into.
bool isWholeControl(const QWidget* widget) {
    // The place and text of these are still checked; only the walk into their children stops here,
    // since inner editors, viewports and buttons are laid out by the control itself.
    return qobject_cast<const QAbstractScrollArea*>(widget) ||
           qobject_cast<const QAbstractSpinBox*>(widget) ||
           qobject_cast<const QComboBox*>(widget) || qobject_cast<const QTabBar*>(widget) ||
           qobject_cast<const QCalendarWidget*>(widget) ||
           qobject_cast<const QProgressBar*>(widget) || qobject_cast<const QMenuBar*>(widget) ||
           qobject_cast<const QToolBar*>(widget) || qobject_cast<const QLineEdit*>(widget) ||
           qobject_cast<const ui::DataControl*>(widget);
}

// Where a label draws its text, in its parent's coordinates; empty for no plain text.
QRect labelTextPlace(const QLabel* label) {
    // Pictures and rich text have no rectangle that plain font metrics could give, so they yield
    // an empty one and the overlap checks pass them by.
    if (label->text().trimmed().isEmpty() || !label->pixmap().isNull() ||
        Qt::mightBeRichText(label->text()))
        return {};
    int flags = int(label->alignment());
    if (label->wordWrap())
        flags |= Qt::TextWordWrap;
    const QRect inside = label->contentsRect();
    // The measured rectangle can be larger than the label when the text does not fit, so it is cut
    // to what can be painted. Adding pos() then turns label coordinates into the parent's: text
    // starting at x 4 in a label at x 100 gives x 104.
    return label->fontMetrics()
        .boundingRect(inside, flags, label->text())
        .intersected(inside)
        .translated(label->pos());
}

// What a label's text needs beyond its size: empty when it fits.
QString labelMisfit(const QLabel* label) {
    // Rich text is measured here, unlike in labelTextPlace, because sizeHint can lay it out.
    if (label->text().isEmpty() || !label->pixmap().isNull())
        return {};
    const QSize has = label->size();
    QSize needs = label->sizeHint();
    // A wrapped label may be narrower than its hint, so only the height at its present width
    // decides. With a hint 180 wide, a label of 100x20 whose heightForWidth(100) is 32 needs
    // 100x32 and is a misfit.
    if (label->wordWrap())
        needs = QSize(std::min(needs.width(), has.width()), label->heightForWidth(has.width()));
    if (needs.width() <= has.width() && needs.height() <= has.height())
        return {};
    return QStringLiteral("text \"%1\" needs %2, has %3")
        .arg(label->text(), sizeText(needs), sizeText(has));
}

// Serves one walk over one window. The faults gather in m_faults and stay there, so a second run
// on the same object would return the first run's lines again.
class Checker {
public:
    Checker(QWidget* window, QWidget* client) : m_window(window), m_client(client) {}

    QStringList run() {
        visit(m_client);
        return m_faults;
    }

private:
    void fault(const QWidget* widget, const QString& what) {
        // The four-string arg() fills all places in one pass, so a "%2" inside a label's text or
        // an object name is carried over unchanged.
        m_faults << QStringLiteral("%1: %2 (%3) %4")
                        .arg(m_window->objectName(), widget->objectName(),
                             QString::fromLatin1(widget->metaObject()->className()), what);
    }

    void visit(QWidget* container) {
        for (QObject* object : container->children()) {
            auto* widget = qobject_cast<QWidget*>(object);
            // isVisibleTo tells whether the child would show if the window did, so this works on a
            // window not yet shown and leaves out pages hidden behind the current tab. Children
            // that are windows themselves have a place on the screen, not in the container.
            if (!widget || widget->isWindow() || !widget->isVisibleTo(m_window))
                continue;
            checkPlace(widget, container);
            checkText(widget);
            if (auto* label = qobject_cast<QLabel*>(widget))
                checkCovered(label, container);
            if (!isWholeControl(widget))
                visit(widget);
        }
    }

    static QRect textPlace(const QLabel* label) { return labelTextPlace(label); }

    static bool paintsBackground(const QLabel* label) {
        // The style sheet is searched for the word, not parsed, so "background-color: white"
        // counts as well as "background: white".
        return label->autoFillBackground() ||
               label->styleSheet().contains(QLatin1String("background"), Qt::CaseInsensitive);
    }

    // A label's text must not run under or over another control: neighbouring texts and boxes
    // would hide it or garble it. Plain frames and lines drawn around controls do not count.
    void checkCovered(const QLabel* label, QWidget* container) {
        const QRect text = textPlace(label);
        if (text.isEmpty())
            return;
        // Only siblings are compared: their geometry is in the same container coordinates as the
        // text, so no mapping is needed.
        for (QObject* object : container->children()) {
            auto* other = qobject_cast<QWidget*>(object);
            if (!other || other == label || other->isWindow() || !other->isVisibleTo(m_window))
                continue;
            // The class is compared exactly. A qobject_cast to QFrame would also match labels,
            // which derive from it, and one to QWidget would match everything.
            const QMetaObject* kind = other->metaObject();
            if (kind == &QFrame::staticMetaObject || kind == &QWidget::staticMetaObject)
                continue;
            const auto* otherLabel = qobject_cast<const QLabel*>(other);
            // Of another label only the drawn text counts, so the empty parts of two label boxes
            // may overlap. The index test below relies on children() being in stacking order, with
            // later siblings on top.
            QRect place = otherLabel ? textPlace(otherLabel) : other->geometry();
            // A label with a background of its own, lying over this one, hides what is under
            // all of it.
            if (otherLabel && paintsBackground(otherLabel) &&
                container->children().indexOf(other) > container->children().indexOf(label))
                place = other->geometry();
            // Two labels that cover each other are reported once.
            if (otherLabel && otherLabel < label && textPlace(otherLabel).intersects(text))
                continue;
            // Rectangles that merely touch do not intersect: a text at x 10 with width 50 covers
            // 10 to 59, so a neighbour starting at 60 passes and one at 59 does not.
            if (place.intersects(text))
                fault(label, QStringLiteral("text \"%1\" at %2 runs into %3 at %4")
                                 .arg(label->text(), rectText(text), other->objectName(),
                                      rectText(place)));
        }
    }

    void checkPlace(QWidget* widget, QWidget* container) {
        const QRect place = widget->geometry();
        // rect() starts at 0,0 in the container's own coordinates, which are also those of the
        // child's geometry. Shared edges are allowed: a container 100 wide holds a child at x 60
        // that is 40 wide, but not one of 41.
        if (!container->rect().contains(place)) {
            const bool inClient = container == m_client;
            fault(widget, QStringLiteral("at %1 lies outside %2 (%3)")
                              .arg(rectText(place),
                                   inClient ? QStringLiteral("the client area")
                                            : QStringLiteral("its container ") +
                                                  container->objectName(),
                                   sizeText(container->size())));
        }
    }

    void checkText(QWidget* widget) {
        // The first matching class decides. Line edits that can be typed into get no width check,
        // and neither do classes not named here. The line edit inside a date picker is not reached
        // by the walk, because spin boxes are whole controls, so checkPicker finds it itself.
        if (auto* label = qobject_cast<QLabel*>(widget))
            checkLabel(label);
        else if (auto* button = qobject_cast<QPushButton*>(widget))
            checkButton(button, QStyle::SE_PushButtonContents);
        else if (auto* box = qobject_cast<QCheckBox*>(widget))
            checkButton(box, QStyle::SE_CheckBoxContents);
        else if (auto* option = qobject_cast<QRadioButton*>(widget))
            checkButton(option, QStyle::SE_RadioButtonContents);
        else if (auto* picker = qobject_cast<QDateTimeEdit*>(widget))
            checkPicker(picker);
        else if (auto* edit = qobject_cast<QLineEdit*>(widget); edit && edit->isReadOnly())
            checkResult(edit);
        else if (auto* grid = qobject_cast<QTableView*>(widget))
            checkGrid(grid);
    }

    // A grid's title line and every heading show whole, words unbroken, in the header's height.
    void checkGrid(QTableView* grid) {
        const QHeaderView* header = grid->horizontalHeader();
        const QAbstractItemModel* model = grid->model();
        // Without a model or a shown header the grid is left here, before its values are looked
        // at.
        if (!model || header->isHidden())
            return;
        const QFontMetrics metrics = header->fontMetrics();
        // A rectangle this tall never limits the wrapped text, so boundingRect reports the height
        // the text really takes at the given width.
        constexpr int kTall = 1 << 20;
        constexpr int kWrap = Qt::AlignCenter | Qt::TextWordWrap;
        // Height taken by the title; it stays 0 for a plain table view or an empty caption.
        int needs = 0;
        if (const auto* dataGrid = qobject_cast<const ui::DataGrid*>(grid);
            dataGrid && !dataGrid->caption().isEmpty()) {
            const int width = header->width() - 8;
            const QRect text = metrics.boundingRect(QRect(0, 0, width, kTall), kWrap, dataGrid->caption());
            // Wrapping breaks only between words, so a result wider than the room means that a
            // single word does not fit.
            if (text.width() > width)
                fault(grid, QStringLiteral("title \"%1\" needs %2 px, has %3 px")
                                .arg(dataGrid->caption())
                                .arg(text.width())
                                .arg(width));
            needs = text.height();
        }
        const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
        const auto* dataGrid = qobject_cast<const ui::DataGrid*>(grid);
        int headings = 0;
        // A DataGrid can have its headings switched off, and then only the title counts; for other
        // table views the headings are always measured.
        for (int column = 0; (!dataGrid || dataGrid->headingsShown()) && column < header->count();
             ++column) {
            // Nothing of such a column is drawn, and its width less the margins would be negative.
            if (header->isSectionHidden(column) || header->sectionSize(column) <= 0)
                continue;
            const QString heading = model->headerData(column, Qt::Horizontal).toString();
            const int width = header->sectionSize(column) - 2 * margin;
            const QRect text = metrics.boundingRect(QRect(0, 0, width, kTall), kWrap, heading);
            if (text.width() > width)
                fault(grid, QStringLiteral("heading \"%1\" needs %2 px, has %3 px")
                                .arg(heading)
                                .arg(text.width())
                                .arg(width));
            // Headings stand side by side, so only the tallest one counts towards the height.
            headings = std::max(headings, text.height());
        }
        // The title sits above the headings, so the two heights add up: a title of 32 px over
        // headings of 16 and 32 px needs 64 px.
        if (needs + headings > header->height())
            fault(grid, QStringLiteral("title and headings need %1 px, the header has %2 px")
                            .arg(needs + headings)
                            .arg(header->height()));
        checkGridValues(grid);
    }

    // Numbers and dates of the rows shown: whole where their column shows whole, and never cut
    // into another value where the grid's edge cuts their column.
    void checkGridValues(QTableView* grid) {
        // Matches text made only of digits and separators after an optional sign: "-1 250,00" and
        // "2024-05-17" match, "12 kg" does not. Other text may be cut, since a shortened word is
        // not mistaken for another value.
        static const QRegularExpression figure(
            QStringLiteral("^[-+]?[0-9][0-9 \\x{00A0}.,:/-]*$"));
        const QAbstractItemModel* model = grid->model();
        const QWidget* viewport = grid->viewport();
        const auto* dataGrid = qobject_cast<const ui::DataGrid*>(grid);
        // Item views leave this gap on each side of a cell's text.
        const int margin = grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1;
        // rowAt gives -1 when no row lies at that height, as in an empty grid; the tests on first
        // below then skip both the height check and the loop.
        const int first = grid->rowAt(0);
        // Only the top row is tested: with a viewport of 20 px and rows of 24 px, no scroll
        // position could show a whole row.
        if (first >= 0 &&
            grid->rowViewportPosition(first) + grid->rowHeight(first) > viewport->height())
            fault(grid, QStringLiteral("not one row shows whole (%1 px for rows of %2 px)")
                            .arg(viewport->height())
                            .arg(grid->rowHeight(first)));
        int last = grid->rowAt(viewport->height() - 1);
        // The rows end above the viewport's lower edge, so the model's last row is the last one
        // shown.
        if (last < 0)
            last = model->rowCount() - 1;
        for (int row = std::max(first, 0); first >= 0 && row <= last; ++row) {
            for (int column = 0; column < model->columnCount(); ++column) {
                const int left = grid->columnViewportPosition(column);
                const int width = grid->columnWidth(column);
                // Hidden columns and those scrolled fully out to either side show nothing that
                // could be misread.
                if (grid->isColumnHidden(column) || width <= 0 || left >= viewport->width() ||
                    left + width <= 0)
                    continue;
                const QString text = model->data(model->index(row, column)).toString();
                if (!figure.match(text).hasMatch())
                    continue;
                // A column cut by the edge may show nothing, the whole value or a text ending in
                // an ellipsis. For 1250, a shown "12" is a fault because it reads as a number of
                // its own, while "12…" is not. Without a DataGrid there is no shortened text to
                // ask for, so such a column passes.
                if (left < 0 || left + width > viewport->width()) {
                    const QString shown = dataGrid ? dataGrid->shownText(row, column) : text;
                    if (!shown.isEmpty() && shown != text && !shown.endsWith(QChar(0x2026)))
                        fault(grid, QStringLiteral("value \"%1\" at the edge shows as \"%2\"")
                                        .arg(text, shown));
                    continue;
                }
                // The gap is needed on both sides: with a margin of 3, a text of 58 px needs 64,
                // so a column of 63 px is a fault.
                const int needs = grid->fontMetrics().horizontalAdvance(text) + 2 * margin;
                if (needs > width)
                    fault(grid, QStringLiteral("value \"%1\" of \"%2\" needs %3 px, has %4 px")
                                    .arg(text, model->headerData(column, Qt::Horizontal).toString())
                                    .arg(needs)
                                    .arg(width));
            }
        }
    }

    // A box that shows a result (read-only) shows all of it: a cut amount reads as another.
    void checkResult(QLineEdit* edit) {
        // In the other echo modes the box does not draw text() as it is, so its width would say
        // nothing.
        if (edit->text().isEmpty() || edit->echoMode() != QLineEdit::Normal)
            return;
        const QMargins margins = edit->textMargins();
        // Room left inside the frame and the text margins, less 4 px: contents 100 wide with
        // margins of 2 and 2 leave 92.
        const int room = edit->contentsRect().width() - margins.left() - margins.right() - 4;
        const int needs = edit->fontMetrics().horizontalAdvance(edit->text());
        if (needs > room)
            fault(edit, QStringLiteral("result \"%1\" needs %2 px, has %3 px")
                            .arg(edit->text())
                            .arg(needs)
                            .arg(room));
    }

    void checkLabel(QLabel* label) {
        if (const QString misfit = labelMisfit(label); !misfit.isEmpty())
            fault(label, misfit);
    }

    void checkButton(QAbstractButton* button, QStyle::SubElement contents) {
        if (button->text().isEmpty())
            return;
        // initFrom copies state, rectangle and font data from the widget but knows nothing of a
        // button's text or icon, so these are set by hand before the style is asked.
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        option.icon = button->icon();
        option.iconSize = button->iconSize();
        // The style answers with the area left for the text, so a check mark or a button's border
        // is already taken off.
        const QRect room = button->style()->subElementRect(contents, &option, button);
        // With this flag the ampersand of a shortcut is not measured: "&Save" is as wide as
        // "Save".
        QSize needs = button->fontMetrics().size(Qt::TextShowMnemonic, button->text());
        // The icon stands beside the text, so it adds to the width and not to the height.
        if (!button->icon().isNull())
            needs.rwidth() += button->iconSize().width() + 4;
        if (needs.width() > room.width() || needs.height() > room.height())
            fault(button, QStringLiteral("text \"%1\" needs %2, has %3")
                              .arg(button->text(), sizeText(needs), sizeText(room.size())));
    }

    // The picker must show its whole date: the one it shows and the widest of its format.
    void checkPicker(QDateTimeEdit* picker) {
        // The line edit inside the picker draws the date, so its font and width are the ones that
        // matter, not those of the whole picker with its buttons.
        const QLineEdit* edit = picker->findChild<QLineEdit*>();
        if (!edit)
            return;
        const QMargins margins = edit->textMargins();
        const int room = edit->contentsRect().width() - margins.left() - margins.right() - 4;
        const QFontMetrics metrics = edit->fontMetrics();
        // Starting from the text now shown means the result is never narrower than that, even if
        // both sample dates come out shorter.
        QString widest = edit->text();
        // Both dates have two digits in day, hour, minute and second. Two months are tried because
        // which month name is wider depends on the locale, the font and the display format.
        for (const QDate& date : {QDate(2028, 9, 28), QDate(2028, 12, 28)}) {
            const QString text =
                picker->locale().toString(QDateTime(date, QTime(23, 58, 58)), picker->displayFormat());
            if (metrics.horizontalAdvance(text) > metrics.horizontalAdvance(widest))
                widest = text;
        }
        const int needs = metrics.horizontalAdvance(widest);
        if (needs > room)
            fault(picker, QStringLiteral("date \"%1\" needs %2 px, has %3 px")
                              .arg(widest)
                              .arg(needs)
                              .arg(room));
    }

    QWidget* m_window;
    QWidget* m_client;
    QStringList m_faults;
};

} // namespace

QStringList legibilityFaults(QWidget* window) {
    // A missing window gives a fault rather than an empty list, so a test that expects no faults
    // cannot pass by accident.
    if (!window)
        return {QStringLiteral("no window")};
    QWidget* client = ui::clientArea(window);
    QStringList faults = screenFitFaults(window);
    // The client area's geometry is in its parent's coordinates, so it can be compared with the
    // window's rectangle only when the window is that parent. When the client area is the window
    // itself there is nothing to compare.
    if (client != window && client->parentWidget() == window &&
        !window->rect().contains(client->geometry()))
        faults << QStringLiteral("%1: the client area %2 reaches beyond the window (%3)")
                      .arg(window->objectName(), rectText(client->geometry()),
                           sizeText(window->size()));
    return faults + Checker(window, client).run();
}

QStringList printPageFaults(QWidget* page) {
    QStringList faults;
    QWidget* client = ui::clientArea(page);
    // Moves a place from the coordinates of the widget's parent to those of the client area, so
    // that items in different panels can be compared: a text at 5,5 in a panel at 0,200 becomes
    // 5,205.
    const auto inPage = [client](const QWidget* widget, const QRect& place) {
        return place.translated(widget->parentWidget()->mapTo(client, QPoint(0, 0)));
    };
    std::vector<std::pair<const QFrame*, QRect>> rules;
    // A label is a frame too by inheritance and has to be left out. Frames that hold other widgets
    // are containers and are skipped as well, which leaves the ones drawn only as lines or boxes.
    for (const QFrame* frame : client->findChildren<QFrame*>())
        if (!qobject_cast<const QLabel*>(frame) && frame->isVisibleTo(page) &&
            frame->findChildren<QWidget*>().isEmpty())
            rules.emplace_back(frame, inPage(frame, frame->geometry()));
    std::vector<std::pair<const QLabel*, QRect>> texts;
    for (const QLabel* label : client->findChildren<QLabel*>()) {
        if (!label->isVisibleTo(page))
            continue;
        // Tested before the place, so a rich-text label is still checked for size although it
        // takes no part in the overlap tests.
        if (const QString misfit = labelMisfit(label); !misfit.isEmpty())
            faults << label->objectName() + QStringLiteral(": ") + misfit;
        const QRect text = labelTextPlace(label);
        if (text.isEmpty())
            continue;
        // Each text is compared with those already stored and is added afterwards, so a pair is
        // reported once, under the later label, and no text meets itself.
        for (const auto& [other, place] : texts)
            if (place.intersects(inPage(label, text)))
                faults << QStringLiteral("%1: text \"%2\" at %3 runs into %4 at %5")
                              .arg(label->objectName(), label->text(),
                                   rectText(inPage(label, text)), other->objectName(),
                                   rectText(place));
        texts.emplace_back(label, inPage(label, text));
        // A rule is the frame itself; of a box, its outline.
        const auto crosses = [&](const QRect& place) {
            const QRect at = inPage(label, text);
            // Four strips, each one pixel thick, stand for the outline, so a text lying wholly
            // inside a box passes. QRect's bottom() is top + height - 1: a box 50 high at y 0 has
            // its lower strip at y 49. For a rule one pixel high the upper and lower strips are
            // the same.
            return QRect(place.left(), place.top(), place.width(), 1).intersects(at) ||
                   QRect(place.left(), place.bottom(), place.width(), 1).intersects(at) ||
                   QRect(place.left(), place.top(), 1, place.height()).intersects(at) ||
                   QRect(place.right(), place.top(), 1, place.height()).intersects(at);
        };
        for (const auto& [frame, place] : rules)
            if (crosses(place))
                faults << QStringLiteral("%1: text \"%2\" at %3 is struck through by %4 at %5")
                              .arg(label->objectName(), label->text(),
                                   rectText(inPage(label, text)), frame->objectName(),
                                   rectText(place));
    }
    return faults;
}

QStringList screenFitFaults(QWidget* window) {
    // The screen every window fits whole, and the frame a desktop draws around a window.
    constexpr QSize kScreen(1280, 1024);
    const QMargins frame(8, 31, 8, 8);
    // Only top-level windows get a desktop frame; a null pointer or an embedded widget gives no
    // fault.
    if (!window || !window->isWindow())
        return {};
    // The margins are added on both sides, so the largest window that passes is 1264x985: 1264 + 8
    // + 8 = 1280 and 985 + 31 + 8 = 1024.
    const QSize outer = window->size().grownBy(frame);
    if (outer.width() <= kScreen.width() && outer.height() <= kScreen.height())
        return {};
    return {QStringLiteral("%1: the window with its frame (%2) does not fit a %3 screen")
                .arg(window->objectName(), sizeText(outer), sizeText(kScreen))};
}

} // namespace vantor::test
