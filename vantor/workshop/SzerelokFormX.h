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
    // Looks for another row with the current code; sets and returns DuplicateCodeFound.
    int16_t CheckDuplicateMechanicCode();

protected:
    void setupForm(QMainWindow* form) override;
    void releaseForm() override;
    void onLoad() override;
    void onActivate() override;
    void exitCommand() override;

private:
    Ui::SzerelokFormX& ui() const { return *m_ui; }
    void search(const QString& text);
    void log(const QString& action);
    void returnToRemembered(bool beep);

    std::unique_ptr<Ui::SzerelokFormX> m_ui;
    HeaderClickSort m_sort;
    QByteArray m_remembered;
    int16_t m_duplicateCodeFound = 0;
};

} // namespace vantor::workshop
