#include "ReportPreview.h"

#include "ui/BusyPointer.h"
#include "ui/PrintModal.h"
#include "ui/PrintPlainText.h"
#include "ui/ProgramLook.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextDocument>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

namespace vantor::ui {

namespace {

bool isPageKey(int key) {
    return key == Qt::Key_Home || key == Qt::Key_End || key == Qt::Key_PageUp ||
           key == Qt::Key_PageDown;
}

} // namespace

// One page of a report as the preview shows it: as wide as the preview, never smaller than
// the least zoom that keeps the report's type legible (a wider page scrolls), on a grey ground.
class ReportPageView : public QWidget {
public:
    explicit ReportPageView(QWidget* parent) : QWidget(parent) {
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
        setAutoFillBackground(false);
        setFocusPolicy(Qt::StrongFocus);
    }

    // Home, End, PageUp and PageDown ask for the first, last, previous and next page.
    std::function<void(int key)> onPageKey;

    // The least width of the page's paper, in pixels.
    void setLeastPaperWidth(int width) { setMinimumWidth(width + 2 * kBorder); }

    void setPage(PagedReport* pages, int page) {
        m_pages = pages;
        m_page = page;
        updateGeometry();
        update();
    }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override {
        if (!m_pages || m_pages->pageSize().width() <= 0)
            return width;
        const QSizeF size = m_pages->pageSize();
        return static_cast<int>((width - 2 * kBorder) * size.height() / size.width()) + 2 * kBorder;
    }
    QSize sizeHint() const override { return QSize(800, heightForWidth(800)); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(0x80, 0x80, 0x80));
        if (!m_pages)
            return;
        const QRectF paper(kBorder, kBorder, width() - 2 * kBorder, height() - 2 * kBorder);
        painter.fillRect(paper, Qt::white);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.translate(paper.topLeft());
        const double scale = paper.width() / m_pages->pageSize().width();
        painter.scale(scale, scale);
        m_pages->paintPage(painter, m_page);
    }

    void keyPressEvent(QKeyEvent* event) override {
        if (isPageKey(event->key()) && onPageKey) {
            onPageKey(event->key());
            event->accept();
            return;
        }
        QWidget::keyPressEvent(event);
    }

private:
    static constexpr int kBorder = 12;
    PagedReport* m_pages = nullptr;
    int m_page = 0;
};

namespace {

// The least zoom of the preview's pages: the report's 8-point type shows at no less than 7.
constexpr double kLeastZoom = 0.9;

// How long a slice of laying out the rest of a report may keep the preview from the user.
constexpr int kLayOutSliceMs = 30;

} // namespace

ReportPreviewDialog::ReportPreviewDialog(const Report& report, const QString& caption,
                                         PageOrientation orientation, QWidget* parent)
    : QDialog(parent), m_report(report), m_orientation(orientation) {
    setWindowTitle(caption);
    // Laid out at the printer's own resolution, the preview breaks its pages where the
    // printout will: the type's metrics at the screen's resolution are coarser.
    m_previewPrinter = std::make_unique<QPrinter>(QPrinter::HighResolution);
    m_previewPrinter->setPageOrientation(m_orientation == PageOrientation::Landscape
                                             ? QPageLayout::Landscape
                                             : QPageLayout::Portrait);
    {
        const BusyPointer busy;
        m_pages = m_report.layOut(m_previewPrinter.get(),
                                  QSizeF(m_previewPrinter->width(), m_previewPrinter->height()));
        m_pages->hasPage(0);
    }

    auto* printButton = new QPushButton(QStringLiteral("Nyomtat"), this);
    printButton->setObjectName(QStringLiteral("PrintButton"));
    connect(printButton, &QPushButton::clicked, this, [this] { print(); });
    auto* closeButton = new QPushButton(QStringLiteral("Bezár"), this);
    closeButton->setObjectName(QStringLiteral("CloseButton"));
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);
    auto* previous = new QPushButton(QStringLiteral("Előző"), this);
    previous->setObjectName(QStringLiteral("PreviousButton"));
    connect(previous, &QPushButton::clicked, this, [this] { showPage(m_page - 1); });
    auto* next = new QPushButton(QStringLiteral("Következő"), this);
    next->setObjectName(QStringLiteral("NextButton"));
    connect(next, &QPushButton::clicked, this, [this] { showPage(m_page + 1); });
    auto* first = new QPushButton(QStringLiteral("Első"), this);
    first->setObjectName(QStringLiteral("FirstButton"));
    connect(first, &QPushButton::clicked, this, [this] { showPage(0); });
    auto* last = new QPushButton(QStringLiteral("Utolsó"), this);
    last->setObjectName(QStringLiteral("LastButton"));
    connect(last, &QPushButton::clicked, this, &ReportPreviewDialog::showLastPage);
    m_pageLabel = new QLabel(this);
    m_pageLabel->setObjectName(QStringLiteral("PageLabel"));
    m_pageLabel->setAlignment(Qt::AlignCenter);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(printButton);
    buttons->addWidget(closeButton);
    buttons->addSpacing(24);
    buttons->addWidget(first);
    buttons->addWidget(previous);
    buttons->addWidget(m_pageLabel);
    buttons->addWidget(next);
    buttons->addWidget(last);
    buttons->addStretch();

    m_view = new ReportPageView(this);
    m_view->setObjectName(QStringLiteral("Preview"));
    m_view->onPageKey = [this](int key) { pageKey(key); };
    m_view->setLeastPaperWidth(
        static_cast<int>(m_pages->pageSize().width() / m_previewPrinter->logicalDpiX() *
                         m_view->logicalDpiX() * kLeastZoom));
    m_scroll = new QScrollArea(this);
    m_scroll->setWidget(m_view);
    m_scroll->setWidgetResizable(true);
    // The page keys page whatever has the focus; the scroll area takes none, so that it does
    // not take PageUp and PageDown for scrolling.
    m_scroll->setFocusPolicy(Qt::NoFocus);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(m_scroll, 1);
    // A landscape page takes a wider preview where the screen has room.
    resize(m_orientation == PageOrientation::Landscape ? 1100 : 900, 760);
    placeWindow(this, parent);
    printButton->setDefault(true);
    m_view->setFocus();

    // The page count shows once the whole report is laid out; that goes on in slices while
    // the preview waits for the user.
    m_layOut = new QTimer(this);
    m_layOut->setInterval(0);
    connect(m_layOut, &QTimer::timeout, this, &ReportPreviewDialog::layOutMore);
    showPage(0);
    if (!m_pages->laidOutWhole())
        m_layOut->start();
}

ReportPreviewDialog::~ReportPreviewDialog() = default;

void ReportPreviewDialog::pageKey(int key) {
    switch (key) {
    case Qt::Key_Home:
        showPage(0);
        break;
    case Qt::Key_End:
        showLastPage();
        break;
    case Qt::Key_PageUp:
        showPage(m_page - 1);
        break;
    default:
        showPage(m_page + 1);
    }
}

void ReportPreviewDialog::keyPressEvent(QKeyEvent* event) {
    // The buttons leave these keys to the dialog.
    if (isPageKey(event->key())) {
        pageKey(event->key());
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void ReportPreviewDialog::showPage(int page) {
    if (!m_pages->hasPage(page))
        return;
    m_page = page;
    m_view->setPage(m_pages.get(), page);
    m_scroll->verticalScrollBar()->setValue(0);
    updatePageLabel();
}

void ReportPreviewDialog::showLastPage() {
    // The last page is known once the whole report is laid out.
    const BusyPointer busy;
    showPage(m_pages->pageCount() - 1);
    layOutMore();
}

void ReportPreviewDialog::layOutMore() {
    if (m_pages->layOutUntil(QDeadlineTimer(kLayOutSliceMs))) {
        m_layOut->stop();
        updatePageLabel();
    }
}

void ReportPreviewDialog::updatePageLabel() {
    const QString count =
        m_pages->laidOutWhole() ? QString::number(m_pages->pagesLaidOut()) : QStringLiteral("…");
    // As wide as the widest page number it will show, so that the buttons beside it stay under
    // the pointer while the user clicks through the pages.
    const int widest = m_pageLabel->fontMetrics().horizontalAdvance(
        QStringLiteral("%1. / %1").arg(QString(count.size(), QLatin1Char('0'))));
    m_pageLabel->setMinimumWidth(std::max(m_pageLabel->minimumWidth(), widest));
    m_pageLabel->setText(QStringLiteral("%1. / %2").arg(m_page + 1).arg(count));
}

bool ReportPreviewDialog::print() {
    const BusyPointer busy;
    if (!Seam::current().printReport(m_report, m_orientation)) {
        ShowPrinterNotReady(NoticeIcon::Critical);
        return false;
    }
    m_printed = true;
    accept();
    return true;
}

bool ShowReportPreview(const Report& report, const QString& caption, PageOrientation orientation) {
    ReportPreviewDialog dialog(report, caption, orientation, QApplication::activeWindow());
    execPrintModal(dialog);
    return dialog.printed();
}

bool ShowReportPreview(const QTextDocument& document, const QString& caption,
                       PageOrientation orientation) {
    return ShowReportPreview(DocumentReport(document), caption, orientation);
}

} // namespace vantor::ui
