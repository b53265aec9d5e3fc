#pragma once

#include "routines/HeaderClickSort.h"
#include "ui/PrintPageWindow.h"
#include "ui/Window.h"

#include <QByteArray>

#include <memory>

namespace Ui {
class UzemanyagSzamlaFormX;
class SzamlaNyomFormX;
} // namespace Ui

namespace vantor::mileage {

// Which master a snapshot copy takes its values from.
enum class SnapshotSource { Supplier, Vehicle };

// The fuel-invoice window: invoice lines of SZAMLA with a snapshot of a supplier (positions
// 0 to 12, from beraktar) and of a vehicle (positions 13 to 29, from Jarmuvek), the invoice
// data in the detail frame and the grid, searches, and the unit price handed to the trip
// register through FuelUnitPriceHandover.
class UzemanyagSzamlaFormX : public ui::Window {
    Q_OBJECT
public:
    UzemanyagSzamlaFormX();
    ~UzemanyagSzamlaFormX() override;

    // "OK": stores the current line with what the detail boxes hold.
    void storeLineCommand();
    // "Új számla": a new empty line, made current.
    void newLineCommand();
    // "Számlasor törlése": deletes the current line after a question.
    void deleteLineCommand();
    // A double click in the supplier or the vehicle grid: copies its current row into the line.
    void CopySnapshotFields(SnapshotSource source);
    // "1. Keres (név szerint)" and "2. Keres (frsz. szerint)".
    void supplierSearch();
    void vehicleSearch();
    // A click on "< Számlaszám >": the line whose number is exactly the typed text.
    void invoiceNumberSearch();
    // "&Adatátadás": hands the unit price over and closes.
    void handOverCommand();
    // "&Nyomtatás (kijelöléstől)": not in service yet.
    void printCommand();
    void helpCommand();

protected:
    void setupForm(QMainWindow* form) override;
    void releaseForm() override;
    void onLoad() override;
    void onActivate() override;
    void exitCommand() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Ui::UzemanyagSzamlaFormX& ui() const { return *m_ui; }
    bool hasLines() const;
    bool hasCurrentLine() const;
    void sortGrid(int grid, int column);

    std::unique_ptr<Ui::UzemanyagSzamlaFormX> m_ui;
    QByteArray m_position;
    HeaderClickSort m_sorts[3] = {HeaderClickSort(true), HeaderClickSort(true), HeaderClickSort(true)};
};

// The invoice print page: fixed captions only, laid out as one portrait page.
class SzamlaNyomFormX : public ui::PrintPageWindow {
    Q_OBJECT
public:
    explicit SzamlaNyomFormX(QWidget* parent = nullptr);
    ~SzamlaNyomFormX() override;

private:
    std::unique_ptr<Ui::SzamlaNyomFormX> m_ui;
};

} // namespace vantor::mileage
