#pragma once

#include "recordset/Status.h"
#include "routines/HeaderClickSort.h"
#include "ui/Window.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

namespace Ui {
class CimzettForm;
} // namespace Ui

namespace vantor {
class Database;
class DataSource;
class Recordset;
struct NextRecordIdOptions;
} // namespace vantor

namespace vantor::partners {

// The customers' new-row rule: the highest recordID of the whole Címzett table + 1 (1 when
// empty), read and stored in one write transaction, the empty text as the name, and the list
// afterwards every customer by name with the new row found again by its key.
NextRecordIdOptions newCustomerOptions();

// The customers master: customers (Címzett of kitarol.mdb) in bound boxes beside a grid by
// name, with a name search box, filters by the inactive flag, new, duplicated and deleted
// customers, a save with the required-fields warning, the list printout, the customers' own
// country list (Orszagjel of betarol.mdb) and the hand-over of a customer to the vehicle
// register through HandOverDone, HandedName and HandedId. Its exit offers the full check,
// which deletes nameless customers and numbers the ones without a key.
class CimzettForm : public ui::Window {
    Q_OBJECT
public:
    CimzettForm();
    ~CimzettForm() override;

    // "Új vevő (címzett)": a new customer under the next key, current, logged.
    void newCustomerCommand();
    // "Sor (rekord) duplázás": a new customer with the current one's name and tax number.
    void duplicateCommand();
    // "Törlés": deletes the current customer after a question.
    void deleteCommand();
    // "Összes vevő törlése": deletes every customer the list shows.
    void deleteAllCommand();
    // "Á&tadás": hands the current customer over and exits.
    void handOverCommand();
    // "Aktívak", "Nem aktívak", "Szűrés kikapcsolása".
    void activeFilterCommand();
    void inactiveFilterCommand();
    void filterOffCommand();
    // "OK - Mentés": stores the edited customer and warns of an empty required field.
    void saveCommand();
    // "&Nyomtatás": the customer list from the current customer.
    void printCommand();
    // "&Segédlet": the help window on this window's topic.
    void helpCommand();
    // The country list: search, a new empty row, delete, and the pick by double click.
    void countrySearchCommand();
    void newCountryCommand();
    void deleteCountryCommand();
    void countryPickCommand();

protected:
    void setupForm(QMainWindow* form) override;
    void releaseForm() override;
    void onLoad() override;
    void onActivate() override;
    void exitCommand() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Ui::CimzettForm& ui() const { return *m_ui; }
    DataSource& customers() const;
    Recordset* customerSet() const;
    bool hasCustomers() const;
    bool hasCurrentCustomer() const;
    void log(const QString& action);
    // The new-customer command; false when no new customer became current (the user has been
    // told why).
    bool newCustomer();
    Status reread(const QString& recordSource);
    // Stores the customer's typing; false when it cannot be stored (the user has been told).
    bool storeTyping();
    void filter(const QString& recordSource);
    void search(const QString& text);
    // The exit's full check; false when the list could not be read again for it (the typing
    // could not be stored; the user has been told), and nothing was checked.
    bool fullCheck();
    // Gives the named customers whose key is Null or 0 the next keys after m_checkCounter;
    // *handedKey gets the new key of the handed customer when it is one of them.
    Status giveMissingKeys(Database& database, std::optional<int32_t>* handedKey);
    void fitGrid();

    HeaderClickSort m_customerSort;
    HeaderClickSort m_countrySort;
    QByteArray m_position;      // the row the search found or the save stored last
    int32_t m_checkCounter = 0; // the last key the full check gave out
    // The handed customer while the exit runs: its row and whether the check kept it.
    long long m_handedRow = -1;
    std::unique_ptr<Ui::CimzettForm> m_ui;
};

} // namespace vantor::partners
