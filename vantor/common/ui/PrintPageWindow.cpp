#include "PrintPageWindow.h"

#include "core/ProgramValues.h"
#include "ui/PrintModal.h"
#include "ui/PrintPlainText.h"
#include "ui/ProgramLook.h"
#include "ui/ReportPages.h"
#include "ui/Window.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <climits>
#include <map>
#include <vector>

namespace vantor::ui {

namespace {

constexpr const char* kNaturalFont = "naturalFont";
constexpr const char* kNaturalAlignment = "naturalAlignment";
constexpr const char* kNaturalText = "naturalText";
constexpr const char* kNaturalWrap = "naturalWrap";
constexpr const char* kNaturalSize = "naturalSize";
constexpr const char* kNaturalStyle = "naturalStyle";
constexpr double kSmallestPoints = 7;
constexpr double kPointStep = 0.25;

// Whether the two boxes share some height.
bool sameLine(const QRect& a, const QRect& b) {
    return a.top() < b.top() + b.height() && b.top() < a.top() + a.height();
}

// Whether the two boxes share some width.
bool sameColumn(const QRect& a, int left, int width) {
    return a.left() < left + width && left < a.left() + std::max(a.width(), 1);
}

QFont sized(QFont font, double points) {
    font.setPointSizeF(points);
    return font;
}

bool fitsOnOneLine(const QString& text, const QFont& font, int width, int height) {
    const QFontMetrics metrics(font);
    return metrics.horizontalAdvance(text) <= width && metrics.height() <= height;
}

bool fitsWrapped(const QString& text, const QFont& font, int width, int height) {
    const QRect wrapped =
        QFontMetrics(font).boundingRect(QRect(0, 0, width, INT_MAX / 2), Qt::TextWordWrap, text);
    return wrapped.width() <= width && wrapped.height() <= height;
}

// The largest type, from the label's own down to 7 points, in which a text fits into
// width x height on one line or wrapped; the smallest when it fits in none.
double largestFit(const QString& text, const QFont& natural, int width, int height) {
    const double smallest = std::min(natural.pointSizeF(), kSmallestPoints);
    for (double points = natural.pointSizeF(); points >= smallest; points -= kPointStep) {
        const QFont font = sized(natural, points);
        if (fitsOnOneLine(text, font, width, height) || fitsWrapped(text, font, width, height))
            return points;
    }
    return smallest;
}

// The lines of a text wrapped to `width` that fit into `height`, the last one ending in "…"
// when the text goes on beyond it.
QString cutToBox(const QString& text, const QFont& font, int width, int height) {
    const QFontMetrics metrics(font);
    const int lines =
        std::max(1, 1 + (height - metrics.height()) / std::max(1, metrics.lineSpacing()));
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    QStringList shown;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        if (static_cast<int>(shown.size()) + 1 == lines) {
            shown << metrics.elidedText(text.mid(line.textStart()).trimmed(), Qt::ElideRight,
                                        width);
            break;
        }
        shown << text.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return shown.join(QLatin1Char('\n'));
}

// Sets a label's type. A size that a style sheet gives the label outweighs setFont(): the
// label's own sheet then sets the size.
void setType(QLabel& label, const QFont& font) {
    label.setFont(font);
    if (label.font().pointSizeF() == font.pointSizeF())
        return;
    const QString own = label.styleSheet();
    const QString size = QStringLiteral("font-size: %1pt;").arg(font.pointSizeF());
    label.setStyleSheet(own.contains(QLatin1Char('{'))
                            ? own + QStringLiteral(" QLabel { ") + size + QStringLiteral(" }")
                            : own + QLatin1Char(' ') + size);
}

// Sets a label's text in `points` into width x height: on one line when it fits (and the label
// does not wrap in a box of its own), else wrapped within the box, else as many lines as the
// box holds, the last one ending in "…".
void setFitted(QLabel& label, const QFont& natural, double points, int width, int height) {
    const QFont font = sized(natural, points);
    const QString text = label.text();
    setType(label, font);
    if (!label.wordWrap()) {
        if (fitsOnOneLine(text, font, width, height)) {
            label.adjustSize();
            return;
        }
        label.setAlignment(Qt::AlignLeft | Qt::AlignTop);
    }
    if (fitsWrapped(text, font, width, height)) {
        label.setWordWrap(true);
    } else {
        label.setProperty(kNaturalText, text);
        label.setText(cutToBox(text, font, width, height));
    }
    label.resize(width, height);
}

} // namespace

PrintPageWindow::PrintPageWindow(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint) {
    programValues().PrintCancelled = 0;
    Seam::current().setBusyPointer(false);
}

PrintPageWindow::~PrintPageWindow() = default;

QLabel* PrintPageWindow::label(const QString& name) const {
    return findChild<QLabel*>(name);
}

bool PrintPageWindow::setLabelText(const QString& name, const QString& text) {
    QLabel* target = label(name);
    if (!target)
        return false;
    target->setProperty(kNaturalText, QVariant());
    target->setText(onOneLine(text));
    if (!target->wordWrap())
        target->adjustSize();
    return true;
}

QString PrintPageWindow::labelText(const QString& name) const {
    const QLabel* target = label(name);
    if (!target)
        return QString();
    const QVariant whole = target->property(kNaturalText);
    return whole.isValid() ? whole.toString() : target->text();
}

void PrintPageWindow::showModal() {
    Seam::current().setBusyPointer(false);
    placeWindow(this, QApplication::activeWindow());
    fitLabels();
    const ModalDialogCall call;
    execPrintModal(*this);
}

void PrintPageWindow::next() {
    accept();
}

bool PrintPageWindow::print() {
    Seam& seam = Seam::current();
    seam.setBusyPointer(true);
    setButtonsVisible(false);
    const bool printed = seam.printPage(pagePicture(), m_orientation);
    if (!printed)
        ShowPrinterNotReady(m_noticeIcon);
    setButtonsVisible(true);
    seam.setBusyPointer(false);
    return printed;
}

void PrintPageWindow::cancel() {
    programValues().PrintCancelled = 1;
    reject();
}

void PrintPageWindow::fitLabels() {
    // A type that a style sheet sets is the label's only once it is polished; a size set after
    // that stays.
    ensurePolished();
    const QList<QLabel*> labels = findChildren<QLabel*>();
    // Every label back to its own type and text, one line, sized to its text.
    for (QLabel* label : labels) {
        const QVariant natural = label->property(kNaturalFont);
        if (!natural.isValid())
            continue;
        // A sheet set anew polishes the label again: only one that fitting changed goes back.
        const QString style = label->property(kNaturalStyle).toString();
        if (label->styleSheet() != style)
            label->setStyleSheet(style);
        label->setFont(natural.value<QFont>());
        const bool wraps = label->property(kNaturalWrap).toBool();
        label->setWordWrap(wraps);
        label->setAlignment(Qt::Alignment(label->property(kNaturalAlignment).toInt()));
        const QVariant text = label->property(kNaturalText);
        if (text.isValid())
            label->setText(text.toString());
        if (wraps)
            label->resize(label->property(kNaturalSize).toSize());
        else
            label->adjustSize();
        for (const char* property :
             {kNaturalFont, kNaturalText, kNaturalWrap, kNaturalSize, kNaturalStyle})
            label->setProperty(property, QVariant());
    }
    QWidget* client = clientArea(this);
    const auto boxOf = [client](const QWidget* widget) {
        return QRect(widget->mapTo(client, QPoint(0, 0)), widget->size());
    };
    // Every label's place (an empty label still marks where its line starts), the rules and
    // boxes drawn on the page, and the texts.
    std::vector<QRect> places;
    std::vector<QRect> rules;
    for (QFrame* frame : findChildren<QFrame*>()) {
        if (frame->isHidden() || !client->isAncestorOf(frame))
            continue;
        if (qobject_cast<QLabel*>(frame))
            places.push_back(boxOf(frame));
        else if (frame->findChildren<QWidget*>().isEmpty())
            rules.push_back(boxOf(frame));
    }
    struct Room {
        QRect box;
        int width = 0;
        int height = 0;
        bool tight = false;
    };
    std::map<QLabel*, Room> texts;
    for (QLabel* label : labels)
        if (!label->isHidden() && client->isAncestorOf(label) && !label->text().isEmpty())
            texts[label] = Room{boxOf(label)};
    for (auto& [label, room] : texts) {
        const QRect box = room.box;
        int right = client->width();
        int bottom = client->height();
        for (const auto& [other, its] : texts)
            if (its.box.left() > box.left() && sameLine(box, its.box))
                right = std::min(right, its.box.left());
        // A rule standing up beside the text ends its line; a box around it holds it.
        bool crossed = false;
        for (const QRect& rule : rules) {
            if (rule.left() > box.left() && sameLine(box, rule))
                right = std::min(right, rule.left());
            if (rule.contains(box.topLeft()) && rule.width() > 1 && rule.height() > 1) {
                right = std::min(right, rule.left() + rule.width() - 1);
                bottom = std::min(bottom, rule.top() + rule.height() - 1);
                crossed = crossed || box.top() + box.height() > bottom;
            }
        }
        // A text that touches the next one would read as one with it ("Kishegy Szent István
        // király körút"), and a single blank reads as a word break: at least two blanks' width
        // of its own type stays between them.
        const int gap = 2 * QFontMetrics(label->font()).horizontalAdvance(QLatin1Char(' '));
        room.width = std::max(1, right - box.left() - gap);
        // A label that wraps keeps its text inside its own box.
        const bool wraps = label->wordWrap();
        if (wraps) {
            room.width = std::min(room.width, box.width());
            bottom = std::min(bottom, box.top() + box.height());
        }
        // Below it, the text reaches to the next label, rule or box, and never through one.
        for (const QRect& place : places)
            if (place.top() > box.top() && sameColumn(place, box.left(), room.width))
                bottom = std::min(bottom, place.top());
        for (const QRect& rule : rules)
            if (rule.top() > box.top() &&
                sameColumn(rule, box.left(), std::max(room.width, box.width()))) {
                bottom = std::min(bottom, rule.top());
                crossed = crossed || rule.top() < box.top() + box.height();
            }
        room.height = std::max(1, bottom - box.top());
        if (wraps)
            room.tight =
                crossed || !fitsWrapped(label->text(), label->font(), room.width, room.height);
        else
            room.tight = box.width() > room.width || box.height() > room.height || crossed;
    }
    // The texts of a column share one type size, the smallest any of them needs, and one
    // height of cell, the lowest of the column's.
    std::map<QLabel*, double> points;
    for (const auto& [label, room] : texts)
        if (room.tight)
            points[label] = largestFit(label->text(), label->font(), room.width, room.height);
    for (const std::vector<QLabel*>& column : m_columns) {
        double smallest = 0;
        int lowest = INT_MAX;
        for (QLabel* member : column) {
            const auto room = texts.find(member);
            if (room == texts.end())
                continue;
            lowest = std::min(lowest, room->second.height);
            const auto fitted = points.find(member);
            const double size =
                fitted != points.end() ? fitted->second : member->font().pointSizeF();
            smallest = smallest == 0 ? size : std::min(smallest, size);
        }
        if (lowest == INT_MAX)
            continue;
        for (QLabel* member : column) {
            const auto room = texts.find(member);
            if (room == texts.end())
                continue;
            room->second.height = lowest;
            if (smallest < member->font().pointSizeF()) {
                room->second.tight = true;
                points[member] = smallest;
            }
        }
        // Sized for the lowest cell, a text may need a smaller type still.
        double needed = smallest;
        for (QLabel* member : column)
            if (const auto room = texts.find(member); room != texts.end() && room->second.tight)
                needed = std::min(needed, largestFit(member->text(), member->font(),
                                                     room->second.width, room->second.height));
        for (QLabel* member : column)
            if (points.count(member))
                points[member] = needed;
    }
    for (const auto& [label, size] : points) {
        const Room& room = texts.at(label);
        label->setProperty(kNaturalFont, label->font());
        label->setProperty(kNaturalAlignment, int(label->alignment()));
        label->setProperty(kNaturalWrap, label->wordWrap());
        label->setProperty(kNaturalSize, label->size());
        label->setProperty(kNaturalStyle, label->styleSheet());
        setFitted(*label, label->font(), size, room.width, room.height);
    }
}

void PrintPageWindow::addColumn(const QStringList& labelNames) {
    std::vector<QLabel*> column;
    for (const QString& name : labelNames)
        if (QLabel* member = label(name))
            column.push_back(member);
    m_columns.push_back(std::move(column));
}

QPicture PrintPageWindow::pagePicture() {
    fitLabels();
    const bool shown = m_buttonsShown;
    setButtonsVisible(false);
    // The page prints on white paper whatever ground the window has on the screen; labels
    // with a colour of their own keep it.
    QWidget* client = clientArea(this);
    const bool ownPalette = client->testAttribute(Qt::WA_SetPalette);
    const QPalette screen = client->palette();
    QPalette paper = screen;
    paper.setColor(QPalette::Window, Qt::white);
    client->setPalette(paper);
    // Drawn into a picture, the widgets' texts stay texts and their rules lines; the printer
    // sets them at its own resolution.
    QPicture picture;
    QPainter painter(&picture);
    client->render(&painter);
    painter.end();
    picture.setBoundingRect(client->rect());
    client->setPalette(ownPalette ? screen : QPalette());
    if (shown)
        setButtonsVisible(true);
    return picture;
}

void PrintPageWindow::bindButtons(QAbstractButton* next, QAbstractButton* print,
                                  QAbstractButton* cancel) {
    m_buttons = {next, print, cancel};
    if (next)
        connect(next, &QAbstractButton::clicked, this, &PrintPageWindow::next);
    if (print)
        connect(print, &QAbstractButton::clicked, this, [this] { this->print(); });
    if (cancel)
        connect(cancel, &QAbstractButton::clicked, this, &PrintPageWindow::cancel);
    if (next)
        next->setFocus();
    fitLayout(this);
}

void PrintPageWindow::bindButtons() {
    bindButtons(findChild<QAbstractButton*>(QStringLiteral("Command1")),
                findChild<QAbstractButton*>(QStringLiteral("Command2")),
                findChild<QAbstractButton*>(QStringLiteral("Command3")));
}

void PrintPageWindow::setButtonsVisible(bool visible) {
    m_buttonsShown = visible;
    for (QAbstractButton* button : m_buttons) {
        if (button)
            button->setVisible(visible);
    }
}

} // namespace vantor::ui
