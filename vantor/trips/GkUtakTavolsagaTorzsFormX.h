#pragma once

#include "ui/Window.h"

#include <cstdint>
#include <memory>

namespace Ui {
class GkUtakTavolsagaTorzsFormX;
} // namespace Ui

namespace vantor {
class DataSource;
class Recordset;
} // namespace vantor

namespace vantor::trips {

// The route-distance master: the routes of UtakTavolsag (start place, destination, their
// country codes and the distance) in stored order, edited in bound boxes beside a read-only
// grid. The table is never left empty while the window is open: an empty row is stored at
// once. Its hand-over values (PickedRoute...) are set for callers that may want them.
class GkUtakTavolsagaTorzsFormX : public ui::Window {
    Q_OBJECT
public:
    GkUtakTavolsagaTorzsFormX();
    ~GkUtakTavolsagaTorzsFormX() override;

    // OK-Mentés: stores the boxes' edit by finding the row by its serial number, re-reads the
    // table and finds the row again.
    void saveCommand();
    // Új adat (üres sor): stores an empty row and makes it current.
    void newEmptyRowCommand();
    // Új adat (előző visszafelé): a new row with the current row's places swapped.
    void newReversedRowCommand();
    // Keresés / Honnan, Hová: a prompted search by start place or destination.
    void searchFromCommand();
    void searchToCommand();
    // The country picks through the countries master.
    void pickFromCountryCommand();
    void pickToCountryCommand();
    // Törlés: deletes the current row after a question.
    void deleteCommand();
    // Átadás: hands the route in the boxes over and exits.
    void handOverCommand();
    // Nyomtatás: the route list from the current row, 21 routes a page.
    void printCommand();
    // Segédlet: the help window on this window's topic.
    void helpCommand();

    // The print counters: the row of the page being filled and the page number.
    int16_t printRowNo() const { return m_printRowNo; }
    int16_t printPageNo() const { return m_printPageNo; }

protected:
    void setupForm(QMainWindow* form) override;
    void releaseForm() override;
    void onLoad() override;
    void onActivate() override;
    void exitCommand() override;

private:
    Ui::GkUtakTavolsagaTorzsFormX& ui() const { return *m_ui; }
    DataSource& routes() const;
    // The open set of the routes, or nullptr.
    Recordset* routeSet() const;
    // True when a row is current (not past the end).
    bool onRow() const;
    // Stores a row with every field empty and makes it current (the last row); false when
    // that failed (shown).
    bool addEmptyDistanceRow();
    void pickCountry(bool start);
    void search(bool start);

    std::unique_ptr<Ui::GkUtakTavolsagaTorzsFormX> m_ui;
    int16_t m_printRowNo = 1;
    int16_t m_printPageNo = 1;
};

} // namespace vantor::trips
