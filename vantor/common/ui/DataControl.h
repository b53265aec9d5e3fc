#pragma once

#include "recordset/DataSource.h"

#include <QWidget>

#include <memory>

class QLabel;
class QToolButton;

namespace vantor::ui {

// A window's data control: owns the vantor::DataSource named after the control and, when shown,
// is its navigation bar (first, previous, next, last row around the Caption). Layouts set
// databaseName, recordSource and caption; each opening of the window builds a fresh control.
class DataControl : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString databaseName READ databaseName WRITE setDatabaseName)
    Q_PROPERTY(QString recordSource READ recordSource WRITE setRecordSource)
    Q_PROPERTY(QString caption READ caption WRITE setCaption)
    Q_PROPERTY(bool openOnUse READ openOnUse WRITE setOpenOnUse)

public:
    explicit DataControl(QWidget* parent = nullptr);
    ~DataControl() override;

    QString databaseName() const;
    void setDatabaseName(const QString& name);
    QString recordSource() const;
    void setRecordSource(const QString& source);
    QString caption() const;
    void setCaption(const QString& caption);
    // A data control that shows nothing at opening (totals, look-ups, printouts): the window's
    // automatic opening leaves it alone, and its set opens at the first recordset() or refresh.
    bool openOnUse() const { return m_openOnUse; }
    void setOpenOnUse(bool openOnUse) { m_openOnUse = openOnUse; }

    // The data source, created on first use under the control's object name. Its recordset()
    // does not open the set; use recordset() below from window code.
    vantor::DataSource& dataSource();
    // The set, opened at this first use when the window's automatic opening has not run yet.
    vantor::Recordset* recordset();
    // Refresh of the data source (closes the set, opens it afresh on its first row).
    vantor::Status refresh();
    // The automatic opening after the window's load handler: opens the set unless code
    // already opened or refreshed it. A failure leaves the data source without a set.
    void openIfNotOpened();
    // Whether the set has been opened (or its opening tried) in this opening of the window.
    bool openTried() const { return m_openTried; }

    // Closes the set, ignoring a failure (exit commands). Returns the close's status.
    vantor::Status closeRecordset();
    // Unloading: detaches every bound widget, then writes the pending edit and closes the set.
    void shutdown();

    // The navigation buttons (what a click on them does), for code and tests.
    void moveFirstButton();
    void movePreviousButton();
    void moveNextButton();
    void moveLastButton();

signals:
    // Emitted before the data source goes (unload or destruction): bound widgets let go of it.
    void detaching();

private:
    void navigate(int which);

    std::unique_ptr<vantor::DataSource> m_source;
    QString m_databaseName;
    QString m_recordSource;
    QString m_caption;
    bool m_openTried = false;
    bool m_openOnUse = false;
    bool m_detached = false;
    QLabel* m_captionLabel = nullptr;
    QToolButton* m_buttons[4] = {};
};

} // namespace vantor::ui
