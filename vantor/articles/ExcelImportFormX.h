#pragma once

#include "ArticleImport.h"

#include "ui/Window.h"

#include <memory>
#include <optional>

namespace Ui {
class ExcelImportFormX;
} // namespace Ui

namespace vantor::articles {

// "MS Excel adatimport": opens an .xlsx or .xls workbook, shows its first sheet and the names
// of its first row that are no field of Cikkszám (those columns are left out), and "Import"
// adds every further non-empty row as a new article in one transaction, skipping rows without
// an article number, a name or a unit or with a value that its field refuses. The closing
// message counts the imported and the skipped rows. A damaged or hostile file is refused
// with a message and imports nothing.
class ExcelImportFormX : public ui::Window {
    Q_OBJECT
public:
    ExcelImportFormX();
    ~ExcelImportFormX() override;

    // Megnyitás: the file dialog, then the sheet's rows.
    void openCommand();
    // Import: the rows into Cikkszám and the counts.
    void importCommand();

protected:
    void setupForm(QMainWindow* form) override;
    void releaseForm() override;
    void onLoad() override;
    void exitCommand() override;

private:
    void showSheet();

    std::unique_ptr<Ui::ExcelImportFormX> m_ui;
    std::optional<Sheet> m_sheet;
};

} // namespace vantor::articles
