#pragma once

#include "routines/HeaderClickSort.h"
#include "ui/Window.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <memory>

namespace Ui {
class SzerelokFormX;
} // namespace Ui

namespace vantor::workshop {

// The mechanics master: names and codes of the workshop's mechanics (SzervizModulSzerelok).
// A code held by another row is reported at saving and leaving, and the window's own commands
// then keep it open; "Vissza" hands the current mechanic to the workshop module.
class SzerelokFormX : public ui::Window {
    Q_OBJECT
public:
    SzerelokFormX();
    ~SzerelokFormX() override;

    void newCommand();
    void deleteCommand();
    void handBackCommand();
    void saveCommand();
    void printCommand();
    void helpCommand();
    // Looks for another row of the file with the current code and stores the typing when there
    // is none (storeCheckingCode()); sets and returns DuplicateCodeFound.
    int16_t CheckDuplicateMechanicCode();

protected:
    void setupForm(QMainWindow* form) override;
    void releaseForm() override;
    void onLoad() override;
    void onActivate() override;
    void exitCommand() override;
    void onUnload() override;

private:
    enum class CodeCheck { Unique, Duplicate, Failed };
    Ui::SzerelokFormX& ui() const { return *m_ui; }
    // In one write transaction: looks in the file for another mechanic with the code the code
    // box shows and, when there is none, stores the current mechanic's typing. A code held
    // elsewhere is told ("Ilyen kód már létezik!") and nothing is stored; a failure is shown.
    // Sets DuplicateCodeFound.
    CodeCheck storeCheckingCode();
    void search(const QString& text);
    void log(const QString& action);

    std::unique_ptr<Ui::SzerelokFormX> m_ui;
    HeaderClickSort m_sort;
    QByteArray m_remembered;
    int16_t m_duplicateCodeFound = 0;
    // Set while "Vissza" leaves the window: the one close that hands a mechanic back.
    bool m_handingBack = false;
};

} // namespace vantor::workshop
