#pragma once

#include "recordset/Status.h"
#include "ui/Window.h"

#include <QByteArray>

#include <memory>

namespace Ui {
class OrszagokFormX;
} // namespace Ui

namespace vantor::registers {

// The countries master: country codes and names (Orszagjel of betarol.nlb) edited in two bound
// boxes beside a read-only grid, with an archive copy in OrszagjelArchiv (parameter.nlb). Its
// caller (the route-distance master) reads the picked country through PickerSelected,
// PickedCountryCode and PickedCountryName. Leaving the window deletes every row whose code or
// name is missing.
class OrszagokFormX : public ui::Window {
    Q_OBJECT
public:
    OrszagokFormX();
    ~OrszagokFormX() override;

    // OK-Mentés: stores the boxes' edit and returns to the row; an empty table gets a new row.
    void saveCommand();
    // Új ország: stores the edit, re-reads, removes empty rows and adds an empty row at the end.
    void newCountryCommand();
    // Töröl: deletes the current row after a question.
    void deleteCommand();
    // Archiválás / Mentés: copies the list into the archive (replacing it, or appended on No).
    void archiveCommand();
    // Archiválás / Visszatöltés: copies the archive back into the list.
    void restoreCommand();
    // Átadás: hands the current country over (a row with both a code and a name) and exits.
    void handOverCommand();
    // Segédlet: the help window on this window's topic.
    void helpCommand();

protected:
    void setupForm(QMainWindow* form) override;
    void releaseForm() override;
    void onLoad() override;
    void exitCommand() override;

private:
    Ui::OrszagokFormX& ui() const { return *m_ui; }
    void releaseGridCell();
    void purgeEmptyRows();

    std::unique_ptr<Ui::OrszagokFormX> m_ui;
    QByteArray m_position;
};

} // namespace vantor::registers
