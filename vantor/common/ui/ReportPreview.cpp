#include "ReportPreview.h"

#include "ui/PrintModal.h"
#include "ui/PrintPlainText.h"
#include "ui/ReportPages.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPageLayout>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QTextDocument>
#include <QVBoxLayout>

namespace vantor::ui {

ReportPreviewDialog::ReportPreviewDialog(const QTextDocument& document, const QString& caption,
                                         PageOrientation orientation, QWidget* parent)
    : QDialog(parent), m_shown(&document), m_orientation(orientation) {
    build(caption);
}

ReportPreviewDialog::ReportPreviewDialog(ReportSheet sheets, int sheetCount, const QString& caption,
                                         PageOrientation orientation, QWidget* parent)
    : QDialog(parent), m_sheets(std::move(sheets)), m_sheetCount(std::max(1, sheetCount)),
      m_orientation(orientation) {
    m_owned = m_sheets(0);
    m_shown = m_owned.get();
    build(caption);
}

void ReportPreviewDialog::build(const QString& caption) {
    m_previewPrinter = std::make_unique<QPrinter>(QPrinter::ScreenResolution);
    setWindowTitle(caption);
    m_previewPrinter->setPageOrientation(m_orientation == PageOrientation::Landscape
                                             ? QPageLayout::Landscape
                                             : QPageLayout::Portrait);

    m_preview = new QPrintPreviewWidget(m_previewPrinter.get(), this);
    m_preview->setObjectName(QStringLiteral("Preview"));
    connect(m_preview, &QPrintPreviewWidget::paintRequested, this,
            [this](QPrinter* printer) { printReportPages(*m_shown, printer); });

    auto* printButton = new QPushButton(QStringLiteral("Nyomtat"), this);
    printButton->setObjectName(QStringLiteral("PrintButton"));
    connect(printButton, &QPushButton::clicked, this, [this] { print(); });
    auto* closeButton = new QPushButton(QStringLiteral("Bezár"), this);
    closeButton->setObjectName(QStringLiteral("CloseButton"));
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(printButton);
    buttons->addWidget(closeButton);
    if (m_sheetCount > 1) {
        auto* previous = new QPushButton(QStringLiteral("Előző"), this);
        previous->setObjectName(QStringLiteral("PreviousButton"));
        connect(previous, &QPushButton::clicked, this, [this] { showSheet(m_sheet - 1); });
        auto* next = new QPushButton(QStringLiteral("Következő"), this);
        next->setObjectName(QStringLiteral("NextButton"));
        connect(next, &QPushButton::clicked, this, [this] { showSheet(m_sheet + 1); });
        m_sheetLabel = new QLabel(this);
        m_sheetLabel->setObjectName(QStringLiteral("SheetLabel"));
        buttons->addSpacing(24);
        buttons->addWidget(previous);
        buttons->addWidget(m_sheetLabel);
        buttons->addWidget(next);
    }
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(m_preview, 1);
    resize(900, 760);
    printButton->setDefault(true);
    showSheet(0);
}

ReportPreviewDialog::~ReportPreviewDialog() = default;

void ReportPreviewDialog::showSheet(int sheet) {
    if (sheet < 0 || sheet >= m_sheetCount)
        return;
    if (m_sheets && sheet != m_sheet) {
        m_owned = m_sheets(sheet);
        m_shown = m_owned.get();
    }
    m_sheet = sheet;
    if (m_sheetLabel)
        m_sheetLabel->setText(QStringLiteral("%1. / %2").arg(sheet + 1).arg(m_sheetCount));
    m_preview->updatePreview();
}

bool ReportPreviewDialog::print() {
    Seam& seam = Seam::current();
    seam.setBusyPointer(true);
    for (int sheet = 0; sheet < m_sheetCount; ++sheet) {
        std::unique_ptr<QTextDocument> laidOut;
        const QTextDocument* document = m_shown;
        if (m_sheets && sheet != m_sheet) {
            laidOut = m_sheets(sheet);
            document = laidOut.get();
        }
        if (!seam.printDocument(*document, m_orientation)) {
            ShowPrinterNotReady(NoticeIcon::Critical);
            return false;
        }
    }
    seam.setBusyPointer(false);
    m_printed = true;
    accept();
    return true;
}

bool ShowReportPreview(const QTextDocument& document, const QString& caption,
                       PageOrientation orientation) {
    ReportPreviewDialog dialog(document, caption, orientation, QApplication::activeWindow());
    execPrintModal(dialog);
    return dialog.printed();
}

bool ShowReportPreview(ReportSheet sheets, int sheetCount, const QString& caption,
                       PageOrientation orientation) {
    ReportPreviewDialog dialog(std::move(sheets), sheetCount, caption, orientation,
                               QApplication::activeWindow());
    execPrintModal(dialog);
    return dialog.printed();
}

} // namespace vantor::ui
