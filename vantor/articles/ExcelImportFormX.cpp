/*
 * Takes a workbook from file to article table in two steps, with m_sheet holding the sheet between
 * them. openCommand reads the file into m_sheet; importCommand maps the first row to fields and
 * passes the sheet to importArticles. showSheet redraws the grid, the status text and the import
 * button from m_sheet, so it has to run after a change of m_sheet while the window stays open.
 */
#include "ExcelImportFormX.h"

#include "ui_ExcelImportFormX.h"

#include "ArticleChanges.h"
#include "OutsideWindowSupport.h"

#include "recordset/Database.h"
#include "routines/Failure.h"
#include "ui/BusyPointer.h"
#include "ui/Seam.h"

#include <QFileInfo>
#include <QHeaderView>
#include <QTableWidget>

#include <algorithm>

namespace vantor::articles {

namespace {

// The grid shows this many rows at most; the import takes them all.
constexpr int kShownRows = 1000;

// The opening sentence shared by showSheet and importCommand, which each add their own ending.
const QString kEmptySheet = QStringLiteral("A munkafüzet első munkalapja üres!");

// One non-null cell anywhere is enough, the first row included, so a sheet with just a heading row
// counts as holding data.
bool holdsData(const Sheet& sheet) {
    return std::any_of(sheet.rows.begin(), sheet.rows.end(), [](const std::vector<Value>& row) {
        return std::any_of(row.begin(), row.end(), [](const Value& v) { return !v.isNull(); });
    });
}

// What becomes of the first row's columns, for the status line.
// The rows of an end message's list, each on its line; a long list ends with how many more.
QString rowList(const QString& heading, const QStringList& rows) {
    // Hides the outer kShownRows of 1000 within this function. With 25 rows the list has 20 lines
    // and then "... és további 5 sor."
    constexpr int kShownRows = 20;
    if (rows.isEmpty())
        return QString();
    QString text = QStringLiteral("\n\n") + heading;
    for (int i = 0; i < rows.size() && i < kShownRows; ++i)
        text += QLatin1Char('\n') + rows[i];
    if (rows.size() > kShownRows)
        text += QStringLiteral("\n... és további %1 sor.").arg(rows.size() - kShownRows);
    return text;
}

// Each piece starts with "; " because showSheet appends the result straight to the row count, as
// in "12 sor; minden oszlop a cikkszámtörzs mezője."
QString columnsText(const ImportColumns& mapped) {
    QString text;
    if (!mapped.leftOut.isEmpty())
        text += QStringLiteral("; kimaradó oszlopok (nem mezőnevek): ") +
                mapped.leftOut.join(QStringLiteral(", "));
    if (!mapped.repeated.isEmpty())
        text += QStringLiteral("; kimaradó ismétlődő oszlopok: ") +
                mapped.repeated.join(QStringLiteral(", "));
    if (!mapped.counters.isEmpty())
        text += QStringLiteral("; a(z) %1 oszlop kimarad, mert a tábla maga számozza")
                    .arg(mapped.counters.join(QStringLiteral(", ")));
    if (text.isEmpty())
        return QStringLiteral("; minden oszlop a cikkszámtörzs mezője.");
    return text + QLatin1Char('.');
}

} // namespace

ExcelImportFormX::ExcelImportFormX() = default;
ExcelImportFormX::~ExcelImportFormX() = default;

void ExcelImportFormX::setupForm(QMainWindow* form) {
    m_ui = std::make_unique<Ui::ExcelImportFormX>();
    m_ui->setupUi(form);
}

void ExcelImportFormX::releaseForm() {
    m_ui.reset();
}

void ExcelImportFormX::onLoad() {
    form()->setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    m_sheet.reset();
    m_ui->Grid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(m_ui->Command1, &QPushButton::clicked, this, &ExcelImportFormX::openCommand);
    connect(m_ui->Command2, &QPushButton::clicked, this, &ExcelImportFormX::importCommand);
    connect(m_ui->Command3, &QPushButton::clicked, this, &ExcelImportFormX::exitCommand);
    onEscape(form(), [this] { exitCommand(); });
    showSheet();
}

void ExcelImportFormX::openCommand() {
    const std::optional<QString> path = ui::Seam::current().openFileName(
        QStringLiteral("MS Excel adatimport"), QStringLiteral("Munkafüzet (*.xlsx *.xls)"));
    // Without a chosen path the sheet opened before stays in place.
    if (!path)
        return;
    QString error;
    {
        // The inner block ends the busy pointer's life before a refusal can be shown.
        ui::BusyPointer busy;
        // A failed read empties m_sheet too, so showSheet clears the former workbook from the grid
        // and disables the import before the error is shown.
        m_sheet = readSpreadsheet(*path, &error);
    }
    m_ui->Label2->setText(m_sheet ? QFileInfo(*path).fileName() : QString());
    showSheet();
    if (!m_sheet)
        refuse(error);
}

void ExcelImportFormX::showSheet() {
    QTableWidget* grid = m_ui->Grid1;
    grid->clear();
    grid->setRowCount(0);
    grid->setColumnCount(0);
    m_ui->Command2->setEnabled(m_sheet && holdsData(*m_sheet));
    if (!m_sheet) {
        m_ui->Label4->setText(QStringLiteral("Válasszon munkafüzetet (.xlsx vagy .xls)!"));
        return;
    }
    // Empty when no cell was dropped, so it can be appended to either status text below without a
    // condition.
    const QString leftOutCells =
        m_sheet->cellsLeftOut == 0
            ? QString()
            : QStringLiteral(" A(z) %1. oszlopon túli %2 kitöltött cella kimaradt.")
                  .arg(SheetLimits().maxColumns)
                  .arg(m_sheet->cellsLeftOut);
    if (!holdsData(*m_sheet)) {
        m_ui->Label4->setText(kEmptySheet + QStringLiteral(" Nincs mit importálni.") +
                              leftOutCells);
        return;
    }
    const auto& rows = m_sheet->rows;
    // Rows may differ in length; the grid becomes as wide as the longest one.
    size_t columns = 0;
    for (const auto& row : rows)
        columns = std::max(columns, row.size());
    // The minimum is taken in size_t before narrowing to int: 1500 rows give 1000, 40 rows give
    // 40.
    const int shown = static_cast<int>(std::min<size_t>(rows.size(), kShownRows));
    grid->setColumnCount(static_cast<int>(columns));
    grid->setRowCount(shown);
    for (int r = 0; r < shown; ++r) {
        for (size_t c = 0; c < rows[r].size(); ++c) {
            if (!rows[r][c].isNull())
                grid->setItem(r, static_cast<int>(c),
                              new QTableWidgetItem(rows[r][c].toDisplayText()));
        }
    }
    QString text = QStringLiteral("%1 sor").arg(rows.size());
    if (static_cast<int>(rows.size()) > shown)
        text += QStringLiteral(" (az első %1 látszik)").arg(shown);
    Status status;
    // A database that cannot be opened only costs the remark on the columns here; importCommand
    // opens it again and reports the failure.
    if (std::shared_ptr<Database> database = openArticleFile(&status); database && !rows.empty()) {
        const ImportColumns mapped = mapImportColumns(*database, rows.front());
        text += columnsText(mapped);
    }
    m_ui->Label4->setText(text + leftOutCells);
}

void ExcelImportFormX::importCommand() {
    if (!m_sheet) {
        refuse(QStringLiteral("Nincs megnyitott munkafüzet! Nem történt importálás."));
        return;
    }
    if (!holdsData(*m_sheet)) {
        refuse(kEmptySheet + QStringLiteral(" Nem történt importálás."));
        return;
    }
    Status status;
    std::shared_ptr<Database> database = openArticleFile(&status);
    if (!database) {
        showFailure(status);
        return;
    }
    // rows.front() exists here, because holdsData found a filled cell. The columns are mapped
    // anew, since showSheet keeps no mapping.
    const ImportColumns columns = mapImportColumns(*database, m_sheet->rows.front());
    if (!columns.missingRequired.isEmpty()) {
        refuse(QStringLiteral("A munkafüzet első sorából hiányzik: %1! Nem történt importálás.")
                   .arg(columns.missingRequired.join(QStringLiteral(", "))));
        return;
    }
    ImportCounts counts;
    {
        ui::BusyPointer busy;
        status = importArticles(*database, *m_sheet, columns, &counts);
    }
    if (!status) {
        // m_sheet stays as it was, so the import can be tried again without opening the file anew.
        showFailure(status);
        return;
    }
    // Dropping the sheet makes showSheet disable the import button, so a second click cannot add
    // the same rows again.
    m_sheet.reset();
    m_ui->Label2->clear();
    showSheet();
    QString text = QStringLiteral("Importált sorok: %1, kihagyott sorok: %2.")
                       .arg(counts.imported)
                       .arg(counts.skipped);
    text += rowList(QStringLiteral("Kihagyott sorok:"), counts.skippedRows);
    text += rowList(QStringLiteral("A törzsben már meglévő cikkszámmal importált sorok:"),
                    counts.existingNumbers);
    ui::Seam::current().showNotice(text, ui::NoticeIcon::Information, ui::NoticeButtons::Ok,
                                   QStringLiteral("MS Excel adatimport"));
}

void ExcelImportFormX::exitCommand() {
    clearExitOnClose();
    m_sheet.reset();
    finishExit({});
}

} // namespace vantor::articles
