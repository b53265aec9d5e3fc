#pragma once

#include "core/Value.h"
#include "recordset/Status.h"
#include "ui/Window.h"

#include <memory>
#include <utility>
#include <vector>

namespace Ui {
class NewTariffNumberForm;
} // namespace Ui

namespace vantor::articles {

// "Új vámtarifaszám": creates one tariff number in Vámtarifaszám. The article master loads it
// first and prepares its data source Vamtarifaszam (a row is current, TariffBookmark marks it;
// a row the article master made for it is held for it); the window opens on that row. "Új"
// makes a row of the window's own and holds it (its row lock) until it is stored or left.
// The boxes take the number (digits, at most 10), the description, the two validity dates,
// the unit and the special unit. "OK" stores them through the row's edit into the row the
// window holds, else into a new row, sets NewTariffNumber and closes; the number must not be
// in the table yet. "Mégse", Esc and the close box set NewTariffNumber to the empty text.
// Either way no row without a number stays behind, except those other users hold.
class NewTariffNumberForm : public ui::Window {
    Q_OBJECT
public:
    NewTariffNumberForm();
    ~NewTariffNumberForm() override;

    // OK: checks, stores and hands the number over.
    void okCommand();
    // Új: makes a new row of its own current and holds it (the row it holds already while
    // that has no number) and empties the boxes.
    void newCommand();

protected:
    void setupForm(QMainWindow* form) override;
    void releaseForm() override;
    void onLoad() override;
    void onActivate() override;
    void exitCommand() override;

private:
    bool currentRowHasNoNumber() const;
    // Whether the current row is the one this window made and still holds.
    bool holdsCurrentRow() const;
    Status store(const QString& number, const std::vector<std::pair<QString, Value>>& values);

    std::unique_ptr<Ui::NewTariffNumberForm> m_ui;
    bool m_positioned = false;
    bool m_stored = false;
    long long m_heldRowId = -1; // the row this window made and holds, -1 for none
};

} // namespace vantor::articles
