#pragma once

#include "routines/HeaderClickSort.h"
#include "ui/Window.h"

#include <memory>

namespace Ui {
class BeraktarozokFormX;
} // namespace Ui

namespace vantor {
class DataSource;
class Recordset;
} // namespace vantor

namespace vantor::partners {

// The partners master: the suppliers and other business partners (beraktar of Vantor.nlb)
// in bound boxes beside a grid of all partners, in the order of entry. A name search, a
// country picked from the country list, new partners under the highest key + 1 (logged),
// "OK" that locks and stores the current partner, a locked delete, the partner list printout
// and two exits that offer the full check of nameless rows. Nothing is handed back.
class BeraktarozokFormX : public ui::Window {
    Q_OBJECT
public:
    BeraktarozokFormX();
    ~BeraktarozokFormX() override;

    // "OK": locks and stores the current partner; a lock held elsewhere gives "Adatzárolás!".
    void storeCommand();
    // "Új beszállító": a row under the next key, found again, logged; focus in the name box.
    void newPartnerCommand();
    // "&Törlés": asks, locks and deletes the current partner, then moves to the next row.
    void deleteCommand();
    // "<Keresés (cég)névre>": a partner by the beginning of its name, from the top.
    void nameSearchCommand();
    // "Ország": a country by the beginning of its name; shows the country grid.
    void countrySearchCommand();
    // Double click on the country grid: the country's code becomes the partner's.
    void countryPickCommand();
    // "&Nyomtatás": the partner list from the current partner, 22 a page.
    void printCommand();
    // "Mégse": the full check with Null or empty names, each row locked, then closes.
    void cancelCommand();

protected:
    void setupForm(QMainWindow* form) override;
    void releaseForm() override;
    void onLoad() override;
    void onActivate() override;
    // "Mentés-Kilépés" (also the frame close): stores the edit, re-reads, offers the full check.
    void exitCommand() override;

private:
    Ui::BeraktarozokFormX& ui() const { return *m_ui; }
    DataSource& partners() const;
    Recordset* partnerSet() const;
    bool hasPartners() const;
    void showProgress(int examined, int total);

    HeaderClickSort m_partnerSort;
    HeaderClickSort m_countrySort;
    bool m_created = false;
    std::unique_ptr<Ui::BeraktarozokFormX> m_ui;
};

} // namespace vantor::partners
