#pragma once

#include "ui/Seam.h"

#include <QDialog>
#include <QString>

#include <memory>

class QPrinter;
class QPushButton;
class QTextDocument;

namespace vantor::ui {

// The modal preview of a report: its pages as they will print, with "Nyomtat" (prints on
// the default printer through the seam and closes; a printer that is not ready gives "A
// nyomtató nincs készenlétben!" and the preview stays) and "Bezár" (closes without printing).
class ReportPreviewDialog : public QDialog {
    Q_OBJECT

public:
    ReportPreviewDialog(const QTextDocument& document, const QString& caption,
                        PageOrientation orientation, QWidget* parent = nullptr);
    ~ReportPreviewDialog() override;

    const QTextDocument& document() const { return m_document; }
    // "Nyomtat"; returns whether it printed.
    bool print();
    // Whether the user printed from the preview.
    bool printed() const { return m_printed; }

private:
    const QTextDocument& m_document;
    PageOrientation m_orientation;
    std::unique_ptr<QPrinter> m_previewPrinter;
    bool m_printed = false;
};

// Shows a document in the modal preview; returns whether the user printed it from there.
bool ShowReportPreview(const QTextDocument& document, const QString& caption,
                       PageOrientation orientation = PageOrientation::Portrait);

} // namespace vantor::ui
