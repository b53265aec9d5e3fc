#include "ReportPreview.h"

#include "ui/PrintModal.h"
#include "ui/PrintPlainText.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPageLayout>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QTextDocument>
#include <QVBoxLayout>

namespace vantor::ui {

ReportPreviewDialog::ReportPreviewDialog(const QTextDocument& document, const QString& caption,
                                         PageOrientation orientation, QWidget* parent)
    : QDialog(parent), m_document(document), m_orientation(orientation),
      m_previewPrinter(std::make_unique<QPrinter>(QPrinter::ScreenResolution)) {
    setWindowTitle(caption);
    m_previewPrinter->setPageOrientation(
        orientation == PageOrientation::Landscape ? QPageLayout::Landscape : QPageLayout::Portrait);

    auto* preview = new QPrintPreviewWidget(m_previewPrinter.get(), this);
    preview->setObjectName(QStringLiteral("Preview"));
    connect(preview, &QPrintPreviewWidget::paintRequested, this,
            [this](QPrinter* printer) { m_document.print(printer); });

    auto* printButton = new QPushButton(QStringLiteral("Nyomtat"), this);
    printButton->setObjectName(QStringLiteral("PrintButton"));
    connect(printButton, &QPushButton::clicked, this, [this] { print(); });
    auto* closeButton = new QPushButton(QStringLiteral("Bezár"), this);
    closeButton->setObjectName(QStringLiteral("CloseButton"));
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(printButton);
    buttons->addWidget(closeButton);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(preview, 1);
    resize(900, 760);
    printButton->setDefault(true);
}

ReportPreviewDialog::~ReportPreviewDialog() = default;

bool ReportPreviewDialog::print() {
    Seam& seam = Seam::current();
    seam.setBusyPointer(true);
    if (!seam.printDocument(m_document, m_orientation)) {
        ShowPrinterNotReady(NoticeIcon::Critical);
        return false;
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

} // namespace vantor::ui
