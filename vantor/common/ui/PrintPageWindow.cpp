#include "PrintPageWindow.h"

#include "core/ProgramValues.h"
#include "ui/PrintModal.h"
#include "ui/PrintPlainText.h"
#include "ui/ProgramLook.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>

namespace vantor::ui {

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

QImage PrintPageWindow::pageImage() {
    const bool shown = m_buttonsShown;
    setButtonsVisible(false);
    QImage image = grab().toImage();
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
