#pragma once

#include "ui/Seam.h"

#include <QString>

#include <cstddef>
#include <vector>

// The sweep's tables: the exceptions to its rules, each with its reason, and what it needs to
// reach a window. One row a window and command; the sweep fails on a row that names a command
// the window does not offer.

namespace vantor::test::sweep {

// Commands whose Part rightly acts without the typing: the failure need not be told (once at
// most), but the typing stays and nothing is written.
struct Exception {
    const char* window;
    const char* command; // Command::key()
    const char* reason;
};
const Exception kActsWithoutTyping[] = {
    {"*", "opens HelpFormX", "the help opens over the typing, which waits in its box"},
    {"KilometerNytFormX", "Segedlet", "the help opens over the typing, which waits in its box"},
    {"KilometerNytFormX", "Check1",
     "shows or hides the query's plate list beside the typing, which stays pending"},
    {"KilometerNytFormX", "Check2",
     "shows or hides the query's driver list beside the typing, which stays pending"},
    {"UzemanyagSzamlaFormX", "Command1",
     "searches the suppliers' list beside the invoice line, which keeps its typing"},
    {"UzemanyagSzamlaFormX", "Command2",
     "searches the vehicles' list beside the invoice line, which keeps its typing"},
    {"UzemanyagSzamlaFormX", "SzNyom", "the printout is not built: it only says so"},
    {"cikkszamform", "Vonalkod", "moves the focus to the barcode box, beside the typing"},
    {"cikkszamform", "Command5",
     "searches the tariff list beside the article, which keeps its typing for the pick"},
    {"cikkszamform", "UjVamC",
     "adds a tariff number in its own window for the article being typed, which keeps its typing"},
    {"cikkszamform", "CikkFaktor",
     "the calculator's result is typed into the purchase-price box beside the typing"},
    {"cikkszamform", "Command6", "copies the article number box into the name box, as typing"},
    {"SzervizmodulFormX", "MindTorol", "has no command: choosing it does nothing"},
    {"CimzettForm", "Command1",
     "searches the countries' list beside the customer, which keeps its typing"},
    {"BeraktarozokFormX", "Command1",
     "searches the countries' list beside the partner, which keeps its typing"},
    {"GkUtakTavolsagaTorzsFormX", "Command2",
     "the country pick puts its code into the row beside the typing, which waits in its box"},
    {"GkUtakTavolsagaTorzsFormX", "Command3",
     "the country pick puts its code into the row beside the typing, which waits in its box"},
    {"UtNyilvantartasFormX", "Command1",
     "\"+\" moves the leg's date box a day on, an edit beside the typing, which stays pending"},
    {"KilometerNytFormX", "Combo1",
     "the driver pick puts its name into the reading's box beside the typing, after asking"},
    {"KilometerNytFormX", "Combo2",
     "the plate pick puts its vehicle into the reading's boxes beside the typing, after asking"},
    {"UtNyilvantartasFormX", "Combo1",
     "the goods pick puts its name into the leg's box beside the typing, which stays pending"},
    {"GKTorzsFormX", "Combo1",
     "the owner pick puts its name into the vehicle's box beside the typing, which stays pending"},
    {"GKTorzsFormX", "Command2",
     "picks the owner from the customers' list beside the vehicle, which keeps its typing"},
    {"CimzettForm", "Kilepes",
     "\"Nem\" to the full check leaves without storing: the frame's question tells the rest"},
    {"CimzettForm", "closeBox",
     "\"Nem\" to the full check leaves without storing: the frame's question tells the rest"},
};

// Questions a command rightly asks before it finds out that the typing cannot be stored, with
// the answer the sweep gives (the other answers are the harmless ones).
struct Answer {
    const char* window;
    const char* command;
    const char* question; // a part of the question's text
    ui::NoticeAnswer answer;
    const char* reason;
};
const Answer kAnswers[] = {
    // The customers' and the suppliers' exits ask for the full check first; "Nem" leaves
    // without it, and even so the typing is not dropped unasked.
    {"CimzettForm", "Kilep", "Kéri az adatok teljes ellenőrzését?", ui::NoticeAnswer::Yes,
     "the exit asks for the full check before it stores"},
    {"CimzettForm", "Kilepes", "Kéri az adatok teljes ellenőrzését?", ui::NoticeAnswer::No,
     "the exit asks for the full check before it stores"},
    {"CimzettForm", "closeBox", "Kéri az adatok teljes ellenőrzését?", ui::NoticeAnswer::No,
     "the exit asks for the full check before it stores"},
    {"BeraktarozokFormX", "megse", "Kéri az adatok teljes ellenőrzését?", ui::NoticeAnswer::No,
     "the exit asks for the full check before it stores"},
    {"CimzettForm", "RekordDupla", "Kér új adatot a név és az adószám másolatával",
     ui::NoticeAnswer::Yes, "the duplicate is confirmed before its new row is made"},
};

// With valid typing every exit stores it. Where the exit is meant to leave without saving, it
// asks whether to leave without the typing, and the sweep answers "Igen".
const Exception kLeavesWithoutSaving[] = {
    {"CimzettForm", "Kilepes", "\"Nem\" to the full check is the exit without saving"},
    {"CimzettForm", "closeBox", "\"Nem\" to the full check is the exit without saving"},
};

// The questions an exit with valid typing rightly asks (answered "Igen" unless
// the answers above say otherwise).
const Answer kExitQuestions[] = {
    {"CimzettForm", "*", "Kéri az adatok teljes ellenőrzését?", ui::NoticeAnswer::Yes,
     "the customers' exit offers the full check"},
    {"BeraktarozokFormX", "*", "Kéri az adatok teljes ellenőrzését?", ui::NoticeAnswer::Yes,
     "the suppliers' exit offers the full check"},
};

// The hand-back of the windows that commands open: the sweep runs it once in the first such
// window of a command, on the row the window opens on.
struct HandBack {
    const char* window;
    const char* command;
    bool button;
};
const HandBack kHandBacks[] = {
    {"CimzettForm", "AtadaS", false},
    {"GKTorzsFormX", "Valaszt", false},
    {"GkUtakTavolsagaTorzsFormX", "AdatAtad", false},
    {"KalkulatorFormX", "Command1", true},
    {"MegnevezesTorzsFormX", "Command1", true},
    {"OrszagokFormX", "AdatAtad", false},
    {"SzerelokFormX", "Command3", true},
    {"MunkakFormX", "Command3", true},
    {"AlkatreszekFormX", "Command3", true},
    {"UzemanyagSzamlaFormX", "AtadasS", false},
    {"VezetokTorzsFormX", "AtadaS", false},
};

// Deletes of the row being typed into. The user who confirms such a delete means the row and
// its typing to go, and storing the typing first would leave a row with a value its field cannot
// hold beyond deleting: so the delete may ask its question before any store. The sweep answers
// the question once "Nem" (nothing is written, the typing stays) and once "Igen" (the row the
// user stands on goes from its table with its typing, and nothing else is written but the
// activity-log row named here and the rows of the tables named here that go with it; the window
// stands on a row that exists after it).
struct TypedRowDelete {
    const char* window;
    const char* command;
    const char* logAction;  // the activity-log row the delete writes; empty when none
    const char* withTables; // tables whose rows go with the deleted row ("|" between them)
    bool allRows;           // every row of the table goes
    const char* reason;
    // Rows put into Vantor.nlb first where the demo folder holds none: with two of them the
    // delete leaves the window a row to stand on.
    const char* seedSql = "";
    // The data source typed into (its data control); empty for the window's main one.
    const char* source = "";
};

const TypedRowDelete kDeletesTypedRow[] = {
    {"AlkatreszekFormX", "Command2", "Alkatrésztörzsből töröl", "", false,
     "deletes the own part the user stands on, after its question",
     "INSERT INTO SzervizModulAlkatreszek (cikkszám, megnevezés) VALUES ('A-1', 'Olajszűrő'), "
     "('A-2', 'Légszűrő')"},
    {"BeraktarozokFormX", "BeszallTorol", "", "", false,
     "deletes the supplier the user stands on, after its question"},
    {"MunkakFormX", "Command2", "Szerelőt töröl", "", false,
     "deletes the job the user stands on, after its question",
     "INSERT INTO SzervizModulMunkak (MunkaKód, MunkaMegnevezés) VALUES (1, 'Olajcsere'), "
     "(2, 'Fékjavítás')"},
    {"UtakCsatoltOkmanyokFormX", "Torlés", "", "", false,
     "deletes the trip's document the user stands on, after its question"},
    {"UtakSzallitottSzemelyekFormX", "Torlés", "", "", false,
     "deletes the trip's passenger the user stands on, after its question"},
    {"UzemanyagSzamlaFormX", "Torles", "", "", false,
     "deletes the invoice line the user stands on, after its question",
     "INSERT INTO SZAMLA (BerNev, GkFrsz) VALUES ('Mol Nyrt.', 'RTZ-905')"},
    {"CimzettForm", "CimzettTorol", "Törlés vevő törzsből", "", false,
     "deletes the customer the user stands on, after its question"},
    {"CimzettForm", "OsszTorol", "Törlés teljes vevőtörzs (Del All)", "", true,
     "deletes every customer the window shows, the typed one too, after its question"},
    {"GkUtakTavolsagaTorzsFormX", "UtTorzsTorol", "", "", false,
     "deletes the route the user stands on, after its question"},
    {"GkUtakTavolsagaTorzsFormX", "Command8", "", "", false,
     "deletes the route the user stands on, after its question"},
    {"KilometerNytFormX", "Torol", "", "", false,
     "deletes the register line the user stands on, after its question"},
    {"MegnevezesTorzsFormX", "Torlés", "", "", false,
     "deletes the name the user stands on, after its question"},
    {"OrszagokFormX", "OTorol", "", "", false,
     "deletes the country the user stands on, after its question"},
    {"OrszagokFormX", "Command3", "", "", false,
     "deletes the country the user stands on, after its question"},
    {"SzerelokFormX", "Command2", "Szerelőt töröl", "", false,
     "deletes the mechanic the user stands on, after its question",
     "INSERT INTO SzervizModulSzerelok (SzerelöNeve, SzerelöKódja) VALUES ('Kovács Béla', "
     "'KB'), ('Nagy Ödön', 'NO')"},
    {"SzervizmodulFormX", "AdatSorTorol", "", "SzervizModulAlkatreszek", false,
     "deletes the service event the user stands on with its part lines, after its question"},
    {"SzervizmodulFormX", "AdatSorTorol", "", "SzervizModul", false,
     "deletes the service event with its part lines, the typed one too, after its question", "",
     "AlkatreszData"},
    {"SzervizmodulFormX", "AlkatreszTorol", "", "", false,
     "deletes the part line the user stands on, after its question", "", "AlkatreszData"},
    {"UtNyilvantartasFormX", "Torol", "", "", false,
     "deletes the trip the user stands on, after its question"},
    {"KivetFormX", "KivetTorol", "", "", false,
     "deletes the withdrawal the user stands on, after its question"},
    {"cikkszamform", "CikkTorlC", "Cikkszám törlése (saját törzs)", "", false,
     "deletes the article the user stands on, after its question"},
    {"cikkszamform", "Command4", "Cikkszám törlése (saját törzs)", "", false,
     "deletes the article the user stands on, after its question"},
};

// Windows the sweep cannot type into, each with its reason; every other window is reached and
// typed into, or the sweep fails.
struct Skip {
    const char* window;
    const char* reason;
    bool opens = true; // the sweep reaches the window (it is then checked to show no box)
};
const std::vector<Skip> kWindowsWithoutTyping = {
    {"HelpFormX", "shows a help text, no box to type into"},
    {"VantorFelhasznaloiKezikonyvForm", "shows the manual, no box to type into"},
    {"VantorX", "the main window: menus and the settings shown, no box to type into"},
    {"VantorForm", "the fuel-cost calculator reads and writes no table"},
    {"KalkulatorFormX", "the price calculator's expression box is bound to no field"},
    {"LekerdezesFormX", "the query boxes are conditions, bound to no field"},
    {"VevoArlistaFormX", "the customers' price list is read only"},
    {"RaktarKivetFormX", "the withdrawals are read only; \"Áthozat\" copies one"},
    {"CsomagolasFormX", "the pieces box is plain: \"OK\" writes it with the material picked"},
    {"ExcelImportFormX", "the workbook is shown read only; \"Import\" adds its rows"},
    {"NettoArModositoFormX", "the new price box is plain: the change writes it after its question"},
    {"TermekdijModositoFormX",
     "the new rate box is plain: the change writes it after its question"},
    {"PenznemModositoFormX", "the currency boxes are plain: the change writes after its question"},
    {"NewTariffNumberForm", "its boxes are plain: \"OK\" stores them into the row it holds"},
};

// Data sources of a window that show boxes but hold no row in the sweep's folder.
const std::vector<Skip> kSourcesWithoutRow = {
    {"VezetokTorzsFormX.JarmuData", "the first driver of the demo rows has no vehicle"},
};

inline const Skip* findSkip(const std::vector<Skip>& rows, const QString& name) {
    for (const Skip& row : rows)
        if (QString::fromUtf8(row.window) == name)
            return &row;
    return nullptr;
}

// The rows of the activity log that a Part writes when a window is entered or opened: the
// only change a command may make to the data folder.
const char* const kEntryLogActions[] = {
    "Belépés KM nyt-ba",  // the kilometre register, at every activation
    "Járművekbe belépés", // the mechanics, jobs and own-parts masters, at every activation
};

template <class Row, std::size_t N>
const Row* findRow(const Row (&rows)[N], const QString& window, const QString& command) {
    for (const Row& row : rows)
        if ((QString::fromUtf8(row.window) == window || QString::fromUtf8(row.window) == "*") &&
            QString::fromUtf8(row.command) == command)
            return &row;
    return nullptr;
}

// Windows the program opens only from another window, or only over rows the demo folder lacks:
// the caller and its command that open the window, or the rows put in first.
struct Route {
    const char* window;
    const char* caller;  // empty: opened as the first window
    const char* pick;    // a grid of the caller whose first row is double-clicked first
    const char* command; // the caller's action
    const char* seedDatabase;
    const char* seedSql;
    // The sibling warehouse product's file put into the data folder first, the folder then
    // given as its path: the sweep compares it with the folder's own files.
    const char* warehouseFile = "";
    // An action of the window run as it opens, before the sweep types.
    const char* prepare = "";
};
const Route kRoutes[] = {
    // The passengers and documents of the trip chosen by a double click in the trip register.
    {"UtakSzallitottSzemelyekFormX", "UtNyilvantartasFormX", "DBGrid1", "SzallSzem", "", ""},
    {"UtakCsatoltOkmanyokFormX", "UtNyilvantartasFormX", "DBGrid1", "CsatoltOkm", "", ""},
    // The invoice boxes show only while the register holds an invoice line.
    {"UzemanyagSzamlaFormX", "", "", "", "Vantor.nlb",
     "INSERT INTO SZAMLA (BerNev, GkFrsz) VALUES ('Mol Nyrt.', 'PKL-412')"},
    // The withdrawals the warehouse holds, two of them, so that a row click moves.
    {"KivetFormX", "", "", "", "Dokmar.nlb",
     "INSERT INTO KIVET (MEGNEVEZES, ARUKOD, MENNYISEG, MENNY_EGYS, NETTO, AFA, KIDATUM, "
     "VEVONEV) VALUES ('Olajszűrő', '84212300', 2, 'db', 1500, 27, 46083, "
     "'Kovács Kft.'), ('Fékbetét', '87083010', 1, 'garn', 12000, 27, 46085, "
     "'Kovács Kft.')",
     "Dokmar.nlb"},
    // The event the workshop opens on gets a part line, so that the part grid is typed into.
    {"SzervizmodulFormX", "", "", "", "", "", "", "UjAlkatresz"},
};

inline const Route* routeOf(const QString& window) {
    for (const Route& route : kRoutes)
        if (QString::fromUtf8(route.window) == window)
            return &route;
    return nullptr;
}

} // namespace vantor::test::sweep
