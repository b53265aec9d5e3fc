/*
 * Puts the program's message boxes, input and file dialogs, busy pointer, printing, web links and
 * help folder behind one replaceable object. Callers reach it through current(), which falls back
 * to a built-in real implementation while nothing is installed. The notice methods take care of
 * pointer and sound and leave the box itself to presentNotice(), so an installed replacement
 * overrides only that last step. The printing methods all check the default printer first and
 * report failure as false. Apart from the installed pointer, the one state kept between calls is
 * the real implementation's busy flag.
 */
#include "Seam.h"

#include "ui/ReportPages.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFontMetrics>
#include <QGridLayout>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPicture>
#include <QPrinter>
#include <QPrinterInfo>
#include <QStorageInfo>
#include <QTextDocument>
#include <QUrl>

#include <memory>

namespace vantor::ui {

namespace {

// Null means that the real seam is in force. The pointer does not own its target: whoever installs
// a seam keeps it alive until another one is set.
Seam* g_current = nullptr;

QString titleOrProgramName(const QString& title) {
    return title.isEmpty() ? QCoreApplication::applicationName() : title;
}

// Used for the default button only; NoButton is the answer for a value outside the enumeration.
QMessageBox::StandardButton standardButton(NoticeAnswer answer) {
    switch (answer) {
    case NoticeAnswer::Ok:
        return QMessageBox::Ok;
    case NoticeAnswer::Cancel:
        return QMessageBox::Cancel;
    case NoticeAnswer::Yes:
        return QMessageBox::Yes;
    case NoticeAnswer::No:
        return QMessageBox::No;
    }
    return QMessageBox::NoButton;
}

QMessageBox::Icon messageIcon(NoticeIcon icon) {
    switch (icon) {
    case NoticeIcon::None:
        return QMessageBox::NoIcon;
    case NoticeIcon::Critical:
        return QMessageBox::Critical;
    case NoticeIcon::Question:
        return QMessageBox::Question;
    case NoticeIcon::Exclamation:
        return QMessageBox::Warning;
    case NoticeIcon::Information:
        return QMessageBox::Information;
    }
    return QMessageBox::NoIcon;
}

// A value outside the enumeration still gets an OK button, so the box can be answered.
QMessageBox::StandardButtons messageButtons(NoticeButtons buttons) {
    switch (buttons) {
    case NoticeButtons::Ok:
        return QMessageBox::Ok;
    case NoticeButtons::OkCancel:
        return QMessageBox::Ok | QMessageBox::Cancel;
    case NoticeButtons::YesNo:
        return QMessageBox::Yes | QMessageBox::No;
    case NoticeButtons::YesNoCancel:
        return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    }
    return QMessageBox::Ok;
}

// The default printer, or nullptr when the machine has none (which counts as "not ready").
std::unique_ptr<QPrinter> defaultPrinter(PageOrientation orientation) {
    // A fresh printer object is made for each job, so the orientation of one job does not carry
    // over to the next.
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull())
        return nullptr;
    auto printer = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
    printer->setPageOrientation(orientation == PageOrientation::Landscape ? QPageLayout::Landscape
                                                                          : QPageLayout::Portrait);
    return printer;
}

// The width a dialog needs for its title to show whole. The title bar's font is the window
// manager's, often bold and larger than the program's; besides the title the bar holds the
// window's icon and three buttons.
int titleBarWidth(const QWidget& dialog) {
    constexpr int kTitleBarRoom = 120;
    QFont titleFont = dialog.font();
    titleFont.setBold(true);
    // The multiplication comes before the integer division, so little is lost to rounding: a bold
    // title 300 pixels wide gives 300 * 4 / 3 + 120 = 520.
    return QFontMetrics(titleFont).horizontalAdvance(dialog.windowTitle()) * 4 / 3 + kTitleBarRoom;
}

} // namespace

Seam& Seam::current() {
    // Built on the first call and kept until the program ends, so its busy flag survives while
    // another seam is installed for a time.
    static RealSeam real;
    return g_current ? *g_current : real;
}

// Keep the returned pointer to put the former seam back later; nullptr comes back when the real
// one was in force, and passing that in restores it.
Seam* Seam::setCurrent(Seam* seam) {
    Seam* previous = g_current;
    g_current = seam;
    return previous;
}

NoticeAnswer Seam::showNotice(const QString& text, NoticeIcon icon, NoticeButtons buttons,
                              const QString& title, std::optional<NoticeAnswer> defaultButton) {
    // The pointer is reset before the modal box opens, because the call does not return until the
    // user answers and the hourglass would stay over the box. Both calls are virtual, so they
    // reach the seam in force.
    setBusyPointer(false);
    beep();
    return presentNotice(Notice{text, icon, buttons, title, defaultButton});
}

NoticeAnswer Seam::showQuietNotice(const QString& text, NoticeIcon icon, NoticeButtons buttons,
                                   const QString& title) {
    setBusyPointer(false);
    return presentNotice(Notice{text, icon, buttons, title, std::nullopt});
}

std::unique_ptr<QMessageBox> noticeBox(const Notice& notice, QWidget* parent) {
    auto box =
        std::make_unique<QMessageBox>(messageIcon(notice.icon), titleOrProgramName(notice.title),
                                      notice.text, messageButtons(notice.buttons), parent);
    if (notice.defaultButton)
        box->setDefaultButton(standardButton(*notice.defaultButton));
    // A minimum width set on the box would be overridden by its own layout. An empty row of zero
    // height across all columns makes the layout itself at least as wide as the title needs.
    if (auto* grid = qobject_cast<QGridLayout*>(box->layout()))
        grid->addItem(
            new QSpacerItem(titleBarWidth(*box), 0, QSizePolicy::Minimum, QSizePolicy::Minimum),
            grid->rowCount(), 0, 1, grid->columnCount());
    return box;
}

void paintPicturePage(QPainter& painter, const QPicture& page, const QRect& area) {
    // The picture plays at the device's resolution: its pixels are the screen's, its texts
    // are set afresh in the device's own.
    const QPaintDevice* device = painter.device();
    // Drawing a picture rescales it by the ratio of the two resolutions, so its bounds must be
    // converted before they are compared with the area. At 96 dpi on a 600 dpi device the factor
    // is 6.25, and 800 picture pixels take 5000 device pixels.
    const double toDeviceX = double(device->logicalDpiX()) / page.logicalDpiX();
    const double toDeviceY = double(device->logicalDpiY()) / page.logicalDpiY();
    const QRect drawn = page.boundingRect();
    const double right = (drawn.x() + drawn.width()) * toDeviceX;
    const double bottom = (drawn.y() + drawn.height()) * toDeviceY;
    double scale = 1;
    if (right > area.width())
        scale = area.width() / right;
    // The height is tested after the width's reduction and replaces the scale only when the page
    // is still too tall, so the smaller of the two factors wins. With right 5000, bottom 7000 and
    // an area of 4800 by 6300, the width gives 0.96, the height is still 6720, and the scale
    // becomes 0.9.
    if (bottom * scale > area.height())
        scale = area.height() / bottom;
    painter.save();
    // Moving before scaling keeps the area's corner in device pixels; in the other order the
    // offset would shrink too.
    painter.translate(area.topLeft());
    painter.scale(scale, scale);
    painter.drawPicture(0, 0, page);
    painter.restore();
}

bool printPicturePage(const QPicture& page, QPrinter* printer) {
    QPainter painter;
    // The null test must come first, since begin() needs a device. A printer that cannot start a
    // job ends here.
    if (!printer || !painter.begin(printer))
        return false;
    paintPicturePage(painter, page, painter.viewport());
    return painter.end();
}

NoticeAnswer RealSeam::presentNotice(const Notice& notice) {
    const std::unique_ptr<QMessageBox> box = noticeBox(notice, QApplication::activeWindow());
    // Any result other than these three, such as Cancel or a box that was closed, reads as Cancel,
    // except that a box with only OK answers Ok.
    switch (box->exec()) {
    case QMessageBox::Ok:
        return NoticeAnswer::Ok;
    case QMessageBox::Yes:
        return NoticeAnswer::Yes;
    case QMessageBox::No:
        return NoticeAnswer::No;
    default:
        return notice.buttons == NoticeButtons::Ok ? NoticeAnswer::Ok : NoticeAnswer::Cancel;
    }
}

std::optional<QString> RealSeam::inputBox(const QString& prompt, const QString& title,
                                          const QString& defaultText) {
    QInputDialog dialog(QApplication::activeWindow());
    dialog.setWindowTitle(titleOrProgramName(title));
    dialog.setLabelText(prompt);
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setTextValue(defaultText);
    // The dialog's layout sets its size from its controls: the entry is made as wide as the
    // title needs, less the dialog's margins.
    if (auto* entry = dialog.findChild<QLineEdit*>()) {
        const QMargins margins = dialog.layout() ? dialog.layout()->contentsMargins() : QMargins();
        entry->setMinimumWidth(titleBarWidth(dialog) - margins.left() - margins.right());
    }
    // An accepted empty entry comes back as an empty string, which differs from nullopt for a
    // cancelled box.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.textValue();
}

std::optional<QString> RealSeam::openFileName(const QString& title, const QString& filter) {
    const QString path = QFileDialog::getOpenFileName(QApplication::activeWindow(),
                                                      titleOrProgramName(title), QString(), filter);
    if (path.isEmpty())
        return std::nullopt;
    return path;
}

void RealSeam::beep() {
    QApplication::beep();
}

void RealSeam::setBusyPointer(bool busy) {
    // Override cursors form a stack in Qt. Ignoring a repeated value keeps at most one entry from
    // here, so a single restore is enough and a reset without a busy phase removes nobody else's
    // cursor.
    if (busy == m_busy)
        return;
    m_busy = busy;
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

bool RealSeam::printText(const QString& text, PageOrientation orientation) {
    QTextDocument document;
    document.setPlainText(text);
    return printReport(DocumentReport(document), orientation);
}

bool RealSeam::printReport(const Report& report, PageOrientation orientation) {
    const auto printer = defaultPrinter(orientation);
    if (!printer || !printer->isValid())
        return false;
    // The printer's state is read only after the pages went out, so an error raised during
    // printing also gives false.
    return printReportPages(report, printer.get()) && printer->printerState() != QPrinter::Error;
}

bool RealSeam::printPage(const QPicture& page, PageOrientation orientation) {
    const auto printer = defaultPrinter(orientation);
    if (!printer || !printer->isValid())
        return false;
    return printPicturePage(page, printer.get()) && printer->printerState() != QPrinter::Error;
}

bool RealSeam::openUrl(const QUrl& url) {
    return QDesktopServices::openUrl(url);
}

// The help folder lies at the root of the file system that holds the current directory (the
// data folder): its mount point followed by "vantor/Segedlet/".
QString RealSeam::helpRoot() const {
    const QStorageInfo volume(QDir::currentPath());
    // When the volume cannot be determined, the system's root directory stands in. A volume
    // mounted at "/media/data" gives "/media/data/vantor/Segedlet/"; the slash is added by hand
    // because filePath() returns none at the end.
    const QString root = volume.isValid() ? volume.rootPath() : QDir::rootPath();
    return QDir(root).filePath(QStringLiteral("vantor/Segedlet")) + QLatin1Char('/');
}

} // namespace vantor::ui
