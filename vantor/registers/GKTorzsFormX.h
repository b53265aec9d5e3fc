#pragma once

#include "recordset/Status.h"
#include "routines/HeaderClickSort.h"
#include "ui/PrintPageWindow.h"
#include "ui/Window.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <vector>

namespace Ui {
class GKTorzsFormX;
class GKTorzsNyomFormX;
} // namespace Ui

namespace vantor {
class DataSource;
class Recordset;
} // namespace vantor

namespace vantor::registers {

// The vehicle register: the vehicle list (Jarmuvek, or its archive while the archive view is
// on) in a grid with the current vehicle's fields in bound boxes, the warned vehicles in a
// second grid, the due and expiry marks, the owner pick, the hand-over to the caller, the
// workshop entry and the printed data sheets.
class GKTorzsFormX : public ui::Window {
    Q_OBJECT
public:
    GKTorzsFormX();
    ~GKTorzsFormX() override;

    // The live record source of the vehicle list and the archive view's.
    static const QString kLiveSource;
    static const QString kArchiveSource;
    // The grid caption after an archive row could not be stored.
    static const QString kArchiveFailureCaption;

    // "&Mentés (OK)": stores the edited vehicle and stays on it, then runs the checks.
    void saveCommand();
    // "Új adat": a new vehicle with the highest key + 1 of the table the list shows.
    void newVehicleCommand();
    // "Törlés archiválással": copies the vehicle into the archive and deletes it only when the
    // archive row is stored complete; otherwise the vehicle stays.
    void deleteCommand();
    // "A&rchívum": shows the archived vehicles (back to the live list when there are none).
    void archiveView();
    // "V&issza az éles adatokra": the live list again, its first vehicle current.
    void backToLive();
    // The live list back with the last vehicle current (the data-sheet runs end with it).
    void reloadVehicles();
    // The due and expiry marks of the current vehicle; ticks "FIGYELMEZTETÉS" for what is due.
    void checkExpiries();
    // A click (or double click) in the warnings grid: its vehicle becomes current.
    void warningsGridClick(bool doubleClick);
    // The three prompted searches.
    void searchByPlate();
    void searchByType();
    void searchByDriver();
    // The owner pick from the partner list (the entry's index in Combo1).
    void ownerFromPartners(int index);
    // The owner pick from the customers master (opened by name; nothing when not registered).
    void ownerFromCustomers();
    // "&Választ-Átadás": hands the current vehicle over and runs the exit command.
    void handOverCommand();
    // "&Segédlet": the help window on the topic "GKTorzsFormX".
    void helpCommand();
    // "S&zerviz modul": the workshop module for the current vehicle.
    void workshopCommand();
    // The plate quick search on a change of Text21's text.
    void plateQuickSearch(const QString& text);
    // The data sheets: the current vehicle, from it to the end, and the inspection run.
    void printCurrentSheet();
    void printFromCurrentSheet();
    void printInspectionDue();

    // Whether the vehicle list shows the archive now.
    bool showsArchive() const;
    // The criteria text last built by a search, the quick search or the warnings grid.
    const QString& searchCriteria() const { return m_criteria; }
    // The vehicle list's data source (valid while the window is loaded).
    DataSource& vehicles() const;
    Ui::GKTorzsFormX& ui() const { return *m_ui; }

protected:
    void setupForm(QMainWindow* form) override;
    void releaseForm() override;
    void onLoad() override;
    void onActivate() override;
    void exitCommand() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Recordset* vehicleSet() const;
    // Stores the typing of the current vehicle before a command goes on; false, with the user
    // told why, when it cannot be stored.
    bool storeTypingFirst();
    bool hasVehicles() const;
    void connectCommands();
    // A prompted search of the vehicles by one field.
    void searchBy(const QString& field, const QString& prompt, const QString& title,
                  const QString& notFoundText);
    void refreshGrid();
    void keyLabelChanged();
    // A partner picked in the owner list gives way to the owner the boxes show, once that
    // differs (a pick taken back, the row shown as another user stored it).
    void showOwnerInList();
    void fillOwnerList();
    void setArchiveControls(bool shown);
    bool switchSource(const QString& source);
    void endPrintRun();

    std::unique_ptr<Ui::GKTorzsFormX> m_ui;
    HeaderClickSort m_sort;
    QByteArray m_remembered;
    QString m_criteria;
    QString m_shownKey;
    std::vector<QString> m_partnerKeys;
};

// The printed data sheet of one vehicle ("JÁRMŰ TÖRZSLAP"), one page a vehicle.
class GKTorzsNyomFormX : public ui::PrintPageWindow {
    Q_OBJECT
public:
    explicit GKTorzsNyomFormX(QWidget* parent = nullptr);
    ~GKTorzsNyomFormX() override;

    // Writes the sheet's lines from a vehicle row (an empty date prints empty) and the issue
    // date.
    void fillVehicleSheet(const Recordset& vehicle);

private:
    std::unique_ptr<Ui::GKTorzsNyomFormX> m_ui;
};

} // namespace vantor::registers
