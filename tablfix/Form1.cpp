/*
 * Shows the progress of a repair run and turns input away while it lasts. A click on Command1
 * hands this window to RepairDatabases as its RepairWindow, and progress comes back through the
 * overridden methods. BeginRun sets m_busy and disables both buttons; EndRun or StopRun has to
 * follow, or the window can no longer be closed. Esc goes through reject to close and ends in
 * closeEvent, which has the last word.
 */
#include "Form1.h"

#include "ui_Form1.h"

#include "PictureButton.h"

#include "ui/Seam.h"

#include <QCloseEvent>
#include <QCoreApplication>

#include <algorithm>

namespace tablfix {

namespace {

const QString kProgramTitle = QStringLiteral("Tablfix");
const QString kQuestionTitle = QStringLiteral("Hiba! Folytatás esetén adatsérülés lehet!");

// Lets the window repaint in the middle of a run. Clicks and close requests are delivered here
// too, so the buttons must be disabled and m_busy set before the first call.
void processEvents() {
    QCoreApplication::processEvents();
}

} // namespace

void showRefusal(const QString& reason) {
    vantor::ui::Seam::current().showNotice(reason, vantor::ui::NoticeIcon::Exclamation,
                                           vantor::ui::NoticeButtons::Ok, kProgramTitle);
}

Form1::Form1(RepairSettings settings, QWidget* parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::Form1>()), m_settings(std::move(settings)) {
    m_ui->setupUi(this);
    setWindowIcon(drawnPicture(QStringLiteral("program")));
    // Freezes the size that setupUi has just given the window, so it must come after it.
    setFixedSize(size());
    connect(m_ui->Command1, &QPushButton::clicked, this, [this] { Command1Click(); });
    connect(m_ui->Command2, &QPushButton::clicked, this, &QWidget::close);
}

// Defined here because deleting m_ui needs the complete Ui::Form1, which the header only declares.
Form1::~Form1() = default;

// The file list is fetched anew at each click. The connection in the constructor drops the report;
// it serves direct callers.
RunReport Form1::Command1Click() {
    return RepairDatabases(*this, DatabaseFiles(), m_settings);
}

void Form1::setButtonsEnabled(bool enabled) {
    m_ui->Command1->setEnabled(enabled);
    m_ui->Command2->setEnabled(enabled);
}

void Form1::BeginRun(int fileCount) {
    vantor::ui::Seam::current().setBusyPointer(true);
    m_busy = true;
    setButtonsEnabled(false);
    m_ui->pb1->setValue(0);
    // A bar whose maximum is 0 would show Qt's busy animation instead of an empty bar.
    m_ui->pb1->setMaximum(std::max(fileCount, 1));
}

void Form1::ShowFile(const QString& entry) {
    m_ui->l1->setText(QStringLiteral("Adatbázis :") + entry);
    processEvents();
}

void Form1::ShowWaiting() {
    m_ui->Label1->setText(QStringLiteral("A fájl foglalt, várakozás..."));
    processEvents();
}

void Form1::BeginTables(int tableCount) {
    m_ui->Label1->clear();
    m_ui->pb2->setValue(0);
    m_ui->pb2->setMaximum(std::max(tableCount, 1));
}

void Form1::ShowTable(const QString& tableName) {
    m_ui->l2->setText(QStringLiteral("Tábla :") + tableName);
    processEvents();
}

void Form1::ShowCopying() {
    m_ui->Label1->setText(QStringLiteral("Adatok másolása..."));
    processEvents();
}

void Form1::ClearStatus() {
    m_ui->Label1->clear();
    processEvents();
}

// Counts on from the bar's own value, so BeginTables must have reset it. QProgressBar ignores a
// step past the maximum.
void Form1::StepTable() {
    m_ui->pb2->setValue(m_ui->pb2->value() + 1);
}

// The first processEvents paints the copying text, the second its removal.
void Form1::EndFile() {
    m_ui->pb1->setValue(m_ui->pb1->value() + 1);
    m_ui->Label1->setText(QStringLiteral("Adatbázis másolása..."));
    processEvents();
    m_ui->Label1->clear();
    processEvents();
}

// The window is idle again before the notice appears.
void Form1::EndRun(const RunReport& report) {
    setButtonsEnabled(true);
    vantor::ui::Seam::current().setBusyPointer(false);
    m_busy = false;
    // The notice beeps itself.
    vantor::ui::Seam::current().showNotice(report.closingText(),
                                           report.complete() ? vantor::ui::NoticeIcon::Information
                                                             : vantor::ui::NoticeIcon::Exclamation,
                                           vantor::ui::NoticeButtons::Ok, kProgramTitle);
}

bool Form1::AskContinue(const QString& source, const QString& description) {
    vantor::ui::Seam& seam = vantor::ui::Seam::current();
    const vantor::ui::NoticeAnswer answer = seam.showNotice(
        source + QLatin1Char('\n') + description + QStringLiteral("\nFolytatja a futtatást?"),
        vantor::ui::NoticeIcon::Critical, vantor::ui::NoticeButtons::YesNo, kQuestionTitle,
        vantor::ui::NoticeAnswer::No);
    // The box showed the arrow; the run is still busy.
    seam.setBusyPointer(true);
    // Any answer other than Yes counts as a refusal to go on.
    return answer == vantor::ui::NoticeAnswer::Yes;
}

// Resets the same state as EndRun, but without a closing notice.
void Form1::StopRun() {
    setButtonsEnabled(true);
    m_busy = false;
    vantor::ui::Seam::current().setBusyPointer(false);
}

void Form1::RefuseRun(const QString& reason) {
    showRefusal(reason);
}

void Form1::closeEvent(QCloseEvent* event) {
    // Accepted here rather than in QDialog, which would route the close back through reject().
    if (m_busy)
        event->ignore();
    else
        event->accept();
}

// The button's state stands in for m_busy: the two change together.
void Form1::reject() {
    if (m_ui->Command2->isEnabled())
        close();
}

} // namespace tablfix
