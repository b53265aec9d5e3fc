#pragma once

#include "ui/PrintPageWindow.h"

#include <QString>

#include <memory>

namespace Ui {
class UttavNyomFormX;
} // namespace Ui

namespace vantor::trips {

// The route list page: 21 routes a sheet (start place, destination, distance), a page line
// and the buttons of every print page. It prints in landscape, the tall sheet scaled to fit.
class UttavNyomFormX : public ui::PrintPageWindow {
    Q_OBJECT
public:
    static constexpr int kRowsPerPage = 21;

    explicit UttavNyomFormX(QWidget* parent = nullptr);
    ~UttavNyomFormX() override;

    // The page line: "1. oldal", ten blanks and the date in the short date form.
    static QString pageLine(int pageNumber, double dateSerial);
    // The label names of one row's three cells (row 1 is Label5, Label6, Label7).
    static QString cellName(int row, int column);

    // Empties the 63 row cells.
    void clearRows();
    void setPageLine(const QString& text);
    // Writes one route into row `row` (1 to 21).
    void fillRow(int row, const QString& from, const QString& to, const QString& distance);

private:
    std::unique_ptr<Ui::UttavNyomFormX> m_ui;
};

} // namespace vantor::trips
