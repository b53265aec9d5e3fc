#pragma once

#include "ui/ReportPages.h"
#include "ui/Seam.h"

#include <QDialog>
#include <QString>

#include <memory>

class QKeyEvent;
class QLabel;
class QPrinter;
class QPushButton;
class QScrollArea;
class QTextDocument;
class QTimer;

namespace vantor::ui {

class ReportPageView;

// The modal preview of a report: its pages as they will print, one at a time ("Első", "Előző",
// "Következő", "Utolsó"; Home, PageUp, PageDown and End whichever control has the focus), with
// "Nyomtat" (prints the whole report as one job on the default printer through the seam and
// closes; a printer that is not ready gives "A nyomtató nincs készenlétben!" and the preview
// stays) and "Bezár" (closes without printing). A page is shown as wide as the preview, or
// larger where that would shrink the type below legibility. The first page shows at once; the
// rest of a long report is laid out while the preview waits for the user.
class ReportPreviewDialog : public QDialog {
    Q_OBJECT

public:
    // The report must outlive the dialog.
    ReportPreviewDialog(const Report& report, const QString& caption, PageOrientation orientation,
                        QWidget* parent = nullptr);
    ~ReportPreviewDialog() override;

    const Report& report() const { return m_report; }
    // The report laid out on the preview's pages.
    PagedReport& pages() { return *m_pages; }
    int currentPage() const { return m_page; }
    // Shows another page (0 for the first); a page the report does not reach does nothing.
    void showPage(int page);
    // Shows the last page, laying out the rest of the report first.
    void showLastPage();
    // "Nyomtat"; returns whether it printed.
    bool print();
    // Whether the user printed from the preview.
    bool printed() const { return m_printed; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    // Home, End, PageUp or PageDown.
    void pageKey(int key);
    void layOutMore();
    void updatePageLabel();

    const Report& m_report;
    PageOrientation m_orientation;
    std::unique_ptr<QPrinter> m_previewPrinter;
    std::unique_ptr<PagedReport> m_pages;
    int m_page = 0;
    ReportPageView* m_view = nullptr;
    QScrollArea* m_scroll = nullptr;
    QLabel* m_pageLabel = nullptr;
    QTimer* m_layOut = nullptr;
    bool m_printed = false;
};

// Shows a report in the modal preview; returns whether the user printed it from there. The
// preview alone activates no window when it closes (a report control's preview leaves its
// window as it was); ShowDataReport adds that for the designer reports.
bool ShowReportPreview(const Report& report, const QString& caption,
                       PageOrientation orientation = PageOrientation::Portrait);
// The same for a formatted document.
bool ShowReportPreview(const QTextDocument& document, const QString& caption,
                       PageOrientation orientation = PageOrientation::Portrait);

} // namespace vantor::ui
