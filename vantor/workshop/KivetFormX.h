#pragma once

#include "ui/Window.h"

#include <QByteArray>
#include <QString>

#include <memory>

namespace Ui {
class KivetFormX;
} // namespace Ui

namespace vantor::workshop {

// The withdrawal entry window: the withdrawals (KIVET) of the sibling warehouse product, a new
// one offered at once and filled from the program-wide withdrawal values, the customer taken
// from the customer list, the gross selling price shown; on leaving it hands the designation,
// the article number and the quantity back. No window opens it.
class KivetFormX : public ui::Window {
    Q_OBJECT
public:
    KivetFormX();
    ~KivetFormX() override;

    // "OK-Mentés": shows the withdrawal's details with the gross price and hands the
    // quantity over; fills the price fields only on the withdrawal this opening created.
    void okCommand();
    // Double click in the customer grid: the customer's fields into the withdrawal.
    void pickCustomer();
    // "Sor törlése": deletes the current withdrawal after a question.
    void deleteCommand();

protected:
    void setupForm(QMainWindow* form) override;
    void releaseForm() override;
    void onLoad() override;
    void onActivate() override;
    void exitCommand() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Ui::KivetFormX& ui() const { return *m_ui; }
    void newWithdrawal();
    void searchWithdrawals(const QString& field, const QString& text);
    bool onCreatedWithdrawal() const;

    std::unique_ptr<Ui::KivetFormX> m_ui;
    QByteArray m_created;
};

} // namespace vantor::workshop
