/*
 * Builds a fixed-size, frameless sheet whose route table is a set of labels found by computed
 * name, so a caller clears the rows, fills them one by one and sets the page line.
 */
#include "UttavNyomFormX.h"

#include "ui_UttavNyomFormX.h"

#include "core/HungarianFormat.h"

#include <QLabel>

namespace vantor::trips {

UttavNyomFormX::UttavNyomFormX(QWidget* parent) : ui::PrintPageWindow(parent) {
    m_ui = std::make_unique<Ui::UttavNyomFormX>();
    m_ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setFixedSize(size());
    // The labels take the size of their text, so that no text of the sheet is cut.
    for (QLabel* label : findChildren<QLabel*>())
        label->adjustSize();
    // Each column is handed over as its 21 label names from top to bottom; column 0 starts Label5,
    // Label8, Label11.
    for (int column = 0; column < 3; ++column) {
        QStringList cells;
        for (int row = 1; row <= kRowsPerPage; ++row)
            cells << cellName(row, column);
        addColumn(cells);
    }
    setOrientation(ui::PageOrientation::Landscape);
    bindButtons();
}

UttavNyomFormX::~UttavNyomFormX() = default;

QString UttavNyomFormX::pageLine(int pageNumber, double dateSerial) {
    return QString::number(pageNumber) + QStringLiteral(". oldal") + QString(10, QLatin1Char(' ')) +
           formatDate(dateSerial);
}

// Three labels per row, numbered on from Label5: row 21 gives Label65 to Label67, just before the
// page line's Label68.
QString UttavNyomFormX::cellName(int row, int column) {
    return QStringLiteral("Label%1").arg(3 * row + 2 + column);
}

// fillRow() overwrites one row only, so a shorter page would keep older rows without this.
void UttavNyomFormX::clearRows() {
    for (int row = 1; row <= kRowsPerPage; ++row)
        for (int column = 0; column < 3; ++column)
            setLabelText(cellName(row, column), QString());
}

void UttavNyomFormX::setPageLine(const QString& text) {
    setLabelText(QStringLiteral("Label68"), text);
}

void UttavNyomFormX::fillRow(int row, const QString& from, const QString& to,
                             const QString& distance) {
    setLabelText(cellName(row, 0), from);
    setLabelText(cellName(row, 1), to);
    setLabelText(cellName(row, 2), distance);
}

} // namespace vantor::trips
