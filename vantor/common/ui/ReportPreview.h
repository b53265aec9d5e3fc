#pragma once

#include "ui/Seam.h"

#include <QDialog>
#include <QString>

#include <functional>
#include <memory>

class QLabel;
class QPrintPreviewWidget;
class QPrinter;
class QPushButton;
class QTextDocument;

namespace vantor::ui {

// Lays out one sheet of a long report (a run of its rows, the first sheet with the report's
// header) as a document of its own.
using ReportSheet = std::function<std::unique_ptr<QTextDocument>(int sheet)>;

// The modal preview of a report: its pages as they will print, with "Nyomtat" (prints on
// the default printer through the seam and closes; a printer that is not ready gives "A
// nyomtató nincs készenlétben!" and the preview stays) and "Bezár" (closes without printing).
// A long report is shown sheet by sheet ("Előző", "Következő"), each sheet laid out only when
// it is shown, so that its first page shows at once whatever the report's length; "Nyomtat"
// then prints every sheet in turn.
class ReportPreviewDialog : public QDialog {
    Q_OBJECT

public:
    ReportPreviewDialog(const QTextDocument& document, const QString& caption,
                        PageOrientation orientation, QWidget* parent = nullptr);
    ReportPreviewDialog(ReportSheet sheets, int sheetCount, const QString& caption,
                        PageOrientation orientation, QWidget* parent = nullptr);
    ~ReportPreviewDialog() override;

    // The sheet shown now (the whole report when it has one sheet).
    const QTextDocument& document() const { return *m_shown; }
    int sheetCount() const { return m_sheetCount; }
    int currentSheet() const { return m_sheet; }
    // Shows another sheet (0 for the first); out of range does nothing.
    void showSheet(int sheet);
    // "Nyomtat"; returns whether it printed.
    bool print();
    // Whether the user printed from the preview.
    bool printed() const { return m_printed; }

private:
    void build(const QString& caption);

    ReportSheet m_sheets;
    int m_sheetCount = 1;
    int m_sheet = 0;
    const QTextDocument* m_shown = nullptr;
    std::unique_ptr<QTextDocument> m_owned;
    PageOrientation m_orientation;
    std::unique_ptr<QPrinter> m_previewPrinter;
    QPrintPreviewWidget* m_preview = nullptr;
    QLabel* m_sheetLabel = nullptr;
    bool m_printed = false;
};

// Shows a document in the modal preview; returns whether the user printed it from there. The
// preview alone activates no window when it closes (a report control's preview leaves its
// window as it was); ShowDataReport adds that for the designer reports.
bool ShowReportPreview(const QTextDocument& document, const QString& caption,
                       PageOrientation orientation = PageOrientation::Portrait);
// The same for a report laid out sheet by sheet.
bool ShowReportPreview(ReportSheet sheets, int sheetCount, const QString& caption,
                       PageOrientation orientation = PageOrientation::Portrait);

} // namespace vantor::ui
