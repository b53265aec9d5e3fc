#include "PrintPageWindow.h"

#include "core/ProgramValues.h"
#include "ui/PrintModal.h"
#include "ui/PrintPlainText.h"
#include "ui/ProgramLook.h"
#include "ui/Window.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFontMetrics>
#include <QLabel>

#include <algorithm>
#include <climits>
#include <vector>

namespace vantor::ui {

namespace {

constexpr const char* kNaturalFont = "naturalFont";
constexpr const char* kNaturalAlignment = "naturalAlignment";
constexpr double kSmallestPoints = 6;

// Whether the two boxes share some height.
bool sameLine(const QRect& a, const QRect& b) {
    return a.top() < b.top() + b.height() && b.top() < a.top() + a.height();
}

// The type and wrapping that fit a text into width x height: the label's own type when the
// text fits on one line, else the largest smaller type on one line or wrapped; the smallest
// type wrapped when nothing fits.
void fitText(QLabel& label, const QFont& natural, int width, int height) {
    QFont font = natural;
    const QString text = label.text();
    for (double points = natural.pointSizeF(); points >= kSmallestPoints; points -= 0.25) {
        font.setPointSizeF(points);
        const QFontMetrics metrics(font);
        if (metrics.horizontalAdvance(text) <= width) {
            label.setFont(font);
            label.adjustSize();
            return;
        }
        const QRect wrapped =
            metrics.boundingRect(QRect(0, 0, width, INT_MAX / 2), Qt::TextWordWrap, text);
        if (wrapped.width() <= width && wrapped.height() <= height) {
            label.setFont(font);
            label.setWordWrap(true);
            label.resize(width, height);
            label.setAlignment(Qt::AlignLeft | Qt::AlignTop);
            return;
        }
    }
    font.setPointSizeF(kSmallestPoints);
    label.setFont(font);
    label.setWordWrap(true);
    label.setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label.resize(width, std::max(height, label.heightForWidth(width)));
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
    target->setText(text);
    if (!target->wordWrap())
        target->adjustSize();
    return true;
}

QString PrintPageWindow::labelText(const QString& name) const {
    const QLabel* target = label(name);
    return target ? target->text() : QString();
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
    const bool printed = seam.printImage(pageImage(), m_orientation);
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
    const QList<QLabel*> labels = findChildren<QLabel*>();
    // Every label back to its own type, one line, sized to its text.
    for (QLabel* label : labels) {
        const QVariant natural = label->property(kNaturalFont);
        if (!natural.isValid())
            continue;
        label->setFont(natural.value<QFont>());
        label->setWordWrap(false);
        label->setAlignment(Qt::Alignment(label->property(kNaturalAlignment).toInt()));
        label->setProperty(kNaturalFont, QVariant());
        label->adjustSize();
    }
    struct Placed {
        QLabel* label;
        QRect box;
    };
    // The texts, and every label's place: an empty label still marks where its line starts.
    std::vector<Placed> texts;
    std::vector<QRect> places;
    for (QLabel* label : labels) {
        if (label->isHidden())
            continue;
        places.push_back(label->geometry());
        if (!label->text().isEmpty() && !label->wordWrap())
            texts.push_back({label, label->geometry()});
    }
    for (const Placed& placed : texts) {
        const QRect box = placed.box;
        int right = width();
        for (const Placed& other : texts)
            if (other.box.left() > box.left() && sameLine(box, other.box))
                right = std::min(right, other.box.left());
        // A text that touches the next one would read as one with it ("Kishegy Szent István
        // király körút"), and a single blank reads as a word break: at least two blanks' width
        // of its own type stays between them.
        const int gap = 2 * QFontMetrics(placed.label->font()).horizontalAdvance(QLatin1Char(' '));
        if (box.left() + box.width() + gap <= right)
            continue;
        const int room = right - box.left() - gap;
        int bottom = height();
        for (const QRect& other : places)
            if (other.top() > box.top() && other.left() < box.left() + room &&
                other.left() + std::max(other.width(), 1) > box.left())
                bottom = std::min(bottom, other.top());
        placed.label->setProperty(kNaturalFont, placed.label->font());
        placed.label->setProperty(kNaturalAlignment, int(placed.label->alignment()));
        fitText(*placed.label, placed.label->font(), room, bottom - box.top());
    }
}

QImage PrintPageWindow::pageImage() {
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
    QImage image = client->grab().toImage();
    client->setPalette(ownPalette ? screen : QPalette());
    if (shown)
        setButtonsVisible(true);
    return image;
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
