#include "DemoRows.h"
#include "OtherProcess.h"
#include "RawSql.h"
#include "WindowHarness.h"

#include "ProgramWindows.h"

#include "db/Connection.h"
#include "db/Schema.h"
#include "ui/BoundControls.h"
#include "ui/DataControl.h"
#include "ui/DataGrid.h"
#include "ui/PrintModal.h"
#include "ui/Window.h"
#include "ui/WindowRegistry.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iostream>
#include <map>
#include <optional>
#include <ostream>

inline void PrintTo(const QString& text, std::ostream* os) {
    *os << text.toStdString();
}

namespace vantor::test {
namespace {

// Every command a window offers, run once each from the same state: a value its field cannot
// hold typed into one box of the window's main data source (or, where no box admits such a
// value, a valid value while another program holds the file in a write transaction). After
// each command nothing of the data folder has changed, the typing is still in its box (or the
// user was asked whether to drop it and answered), and exactly one message told the failure
// with the layer's text, which names the field; no message blamed a lock, an unknown error or
// the repair tool for a value the field cannot hold, and nothing was asked before it.

const QString kDropQuestion =
    QStringLiteral("A beírt adat nem menthető! Bezárja az ablakot mentés nélkül?");

// A command of a window: what the user does, by the object it is done to.
struct Command {
    enum class Kind { Action, Button, GridRow, GridHeader, Label, SearchBox, CloseBox };
    Kind kind;
    QString object; // the action's, button's or grid's object name; empty for the close box
    QString label;  // what the user sees
    // A move or sort of another data source than the typing's: it needs no store of the typing.
    bool movesOtherSource = false;
    QString key() const {
        switch (kind) {
        case Kind::GridRow:
            return object + QStringLiteral(":sor");
        case Kind::GridHeader:
            return object + QStringLiteral(":fejléc");
        case Kind::CloseBox:
            return QStringLiteral("closeBox");
        default:
            return object;
        }
    }
};

// Commands that are no button: a label the user clicks, a search box of the typing's data
// source that the user types a letter into.
struct Extra {
    const char* window;
    const char* widget;
    bool searchBox;
    const char* label;
};
const Extra kOtherCommands[] = {
    {"UzemanyagSzamlaFormX", "Label1", false, "< Számlaszám >"},
    {"CimzettForm", "Text21", true, "name search"},
    {"GKTorzsFormX", "Text21", true, "plate search"},
    {"VezetokTorzsFormX", "Text13", true, "name search"},
    {"SzerelokFormX", "Text1", true, "name search"},
    {"MunkakFormX", "Text1", true, "search"},
    {"AlkatreszekFormX", "Text1", true, "search"},
    {"UtNyilvantartasFormX", "Text25", true, "plate search"},
    {"UtNyilvantartasFormX", "Text26", true, "type search"},
    {"UtNyilvantartasFormX", "Text27", true, "driver search"},
    {"cikkszamform", "Text32", true, "article number find"},
    {"cikkszamform", "Text33", true, "name find"},
    {"cikkszamform", "Text34", true, "goods code find"},
    {"cikkszamform", "Text53", true, "name filter"},
    {"cikkszamform", "Text54", true, "article number filter"},
    {"cikkszamform", "Text55", true, "service number filter"},
    {"cikkszamform", "Text56", true, "customer filter"},
};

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
    {"UtNyilvantartasFormX", "Torol", "", "", false,
     "deletes the trip the user stands on, after its question"},
    {"cikkszamform", "CikkTorlC", "Cikkszám törlése (saját törzs)", "", false,
     "deletes the article the user stands on, after its question"},
    {"cikkszamform", "Command4", "Cikkszám törlése (saját törzs)", "", false,
     "deletes the article the user stands on, after its question"},
};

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

// Everything the program showed during one command, in order.
struct Shown {
    enum class Kind { Notice, Input, File, Window, PrintPage };
    Shown(Kind kind, QString text, QString title = {},
          ui::NoticeButtons buttons = ui::NoticeButtons::Ok)
        : kind(kind), text(std::move(text)), title(std::move(title)), buttons(buttons) {}
    Kind kind;
    QString text;
    QString title;
    ui::NoticeButtons buttons;
    std::optional<ui::NoticeAnswer> answer;
    bool inFollowed = false; // shown while leaving a window the command opened
};

// Answers as a careful user would: goes on with the command (Yes, OK), keeps typing that cannot
// be stored (No to the frame's question), cancels input and file boxes; the table's answers
// first.
class SweepSeam : public ScriptedSeam {
public:
    std::vector<Shown> shown;
    std::vector<const Answer*> answers;
    bool following = false; // leaving a window a command opened
    // For a delete of the typed row: the answer to its question (the first one it asks, which
    // is kept here); any later question is answered "Nem", so that nothing new is begun.
    std::optional<ui::NoticeAnswer> deleteAnswer;
    QString deleteQuestion;

    std::optional<QString> inputBox(const QString& prompt, const QString& title,
                                    const QString&) override {
        shown.push_back({Shown::Kind::Input, prompt, title});
        shown.back().inFollowed = following;
        return std::nullopt;
    }
    std::optional<QString> openFileName(const QString& title, const QString&) override {
        shown.push_back({Shown::Kind::File, title, title});
        shown.back().inFollowed = following;
        return std::nullopt;
    }

protected:
    ui::NoticeAnswer presentNotice(const ui::Notice& notice) override {
        Shown entry(Shown::Kind::Notice, notice.text, notice.title, notice.buttons);
        entry.answer = choose(notice);
        const bool asks = notice.buttons != ui::NoticeButtons::Ok && !following &&
                          !notice.text.contains(kDropQuestion);
        if (deleteAnswer && asks) {
            const bool first = deleteQuestion.isEmpty();
            if (first)
                deleteQuestion = notice.text;
            const bool yes = first && *deleteAnswer == ui::NoticeAnswer::Yes;
            entry.answer = notice.buttons == ui::NoticeButtons::OkCancel
                               ? (yes ? ui::NoticeAnswer::Ok : ui::NoticeAnswer::Cancel)
                               : (yes ? ui::NoticeAnswer::Yes : ui::NoticeAnswer::No);
        }
        entry.inFollowed = following;
        shown.push_back(entry);
        return *entry.answer;
    }

private:
    ui::NoticeAnswer choose(const ui::Notice& notice) const {
        for (const Answer* answer : answers)
            if (notice.text.contains(QString::fromUtf8(answer->question)))
                return answer->answer;
        switch (notice.buttons) {
        case ui::NoticeButtons::Ok:
            return ui::NoticeAnswer::Ok;
        case ui::NoticeButtons::OkCancel:
            return ui::NoticeAnswer::Ok;
        default:
            return notice.text.contains(kDropQuestion) && !following ? ui::NoticeAnswer::No
                                                                     : ui::NoticeAnswer::Yes;
        }
    }
};

// Every table of every database file of the data folder, row by row as text.
std::map<QString, QStringList> folderTables() {
    std::map<QString, QStringList> tables;
    const QDir folder(QDir::currentPath());
    for (const QString& file :
         folder.entryList({QStringLiteral("*.nlb"), QStringLiteral("*.mdb")}, QDir::Files)) {
        db::DbError error;
        auto connection = db::Connection::open(folder.filePath(file), &error);
        if (!connection)
            continue;
        for (const QString& table : db::tableNames(*connection, &error)) {
            QStringList& rows = tables[file + QLatin1Char('/') + table];
            auto statement = connection->prepare(
                QStringLiteral("SELECT * FROM ") + db::quoteIdentifier(table), &error);
            while (statement.valid() && statement.step() == db::Statement::Step::Row) {
                QStringList fields;
                for (int column = 0; column < statement.columnCount(); ++column)
                    fields << (statement.columnIsNull(column) ? QStringLiteral("<Null>")
                                                              : statement.columnText(column));
                rows << fields.join(QLatin1Char('|'));
            }
        }
    }
    return tables;
}

// The rows a table gained and lost between two reads of the data folder.
struct TableChange {
    QString table; // "file/table"
    QStringList added;
    QStringList removed;
    QString text() const {
        return QStringLiteral("%1: %2 row(s) added [%3], %4 removed [%5]")
            .arg(table)
            .arg(added.size())
            .arg(added.join(QStringLiteral("; ")).left(300))
            .arg(removed.size())
            .arg(removed.join(QStringLiteral("; ")).left(300));
    }
    QString tableName() const { return table.section(QLatin1Char('/'), 1); }
    QString fileName() const { return table.section(QLatin1Char('/'), 0, 0); }
};

// What changed between two reads of the data folder, apart from the entry log rows.
std::vector<TableChange> changedTables(const std::map<QString, QStringList>& before,
                                       const std::map<QString, QStringList>& after) {
    std::vector<TableChange> changes;
    for (const auto& [table, rows] : after) {
        const auto old = before.find(table);
        const QStringList oldRows = old == before.end() ? QStringList() : old->second;
        if (rows == oldRows)
            continue;
        QStringList added = rows;
        for (const QString& row : oldRows)
            added.removeOne(row);
        QStringList removed = oldRows;
        for (const QString& row : rows)
            removed.removeOne(row);
        if (removed.isEmpty() && table.endsWith(QStringLiteral("/Regisztrálás"))) {
            QStringList unexpected;
            for (const QString& row : added) {
                bool entry = false;
                for (const char* action : kEntryLogActions)
                    entry = entry || row.contains(QString::fromUtf8(action));
                if (!entry)
                    unexpected << row;
            }
            if (unexpected.isEmpty())
                continue;
            added = unexpected;
        }
        changes.push_back({table, added, removed});
    }
    return changes;
}

QStringList tableChanges(const std::map<QString, QStringList>& before,
                         const std::map<QString, QStringList>& after) {
    QStringList changes;
    for (const TableChange& change : changedTables(before, after))
        changes << change.text();
    return changes;
}

// Whether a table of a database file holds the row with that row id.
bool holdsRowId(const QString& path, const QString& table, long long rowId) {
    db::DbError error;
    auto connection = db::Connection::open(path, &error);
    if (!connection)
        return false;
    auto statement =
        connection->prepare(QStringLiteral("SELECT count(*) FROM ") + db::quoteIdentifier(table) +
                                QStringLiteral(" WHERE rowid = ?"),
                            &error);
    if (!statement.valid())
        return false;
    statement.bindInt64(1, rowId);
    return statement.step() == db::Statement::Step::Row && statement.columnInt64(0) > 0;
}

// Whether a table of a database file has no row.
bool emptyTable(const QString& path, const QString& table) {
    db::DbError error;
    auto connection = db::Connection::open(path, &error);
    if (!connection)
        return false;
    auto statement = connection->prepare(
        QStringLiteral("SELECT count(*) FROM ") + db::quoteIdentifier(table), &error);
    return statement.valid() && statement.step() == db::Statement::Step::Row &&
           statement.columnInt64(0) == 0;
}

// The value typed and where: the box, its field, and whether the store is refused by another
// program's write transaction rather than by the value.
struct Typing {
    QString box;
    QString field;
    QString value;
    bool heldFile = false;
    QString databaseName;
    QString mainControl; // the data control of the box
    int column = -1;     // a grid's cell of the current row when >= 0 (box names the grid)
    // The grid cell's keys let the value past the characters its column holds.
    bool pastKeyLimit = false;
};

// Windows the program opens only from another window, or only over rows the demo folder lacks:
// the caller and its command that open the window, or the rows put in first.
struct Route {
    const char* window;
    const char* caller;  // empty: opened as the first window
    const char* pick;    // a grid of the caller whose first row is double-clicked first
    const char* command; // the caller's action
    const char* seedDatabase;
    const char* seedSql;
};
const Route kRoutes[] = {
    // The passengers and documents of the trip chosen by a double click in the trip register.
    {"UtakSzallitottSzemelyekFormX", "UtNyilvantartasFormX", "DBGrid1", "SzallSzem", "", ""},
    {"UtakCsatoltOkmanyokFormX", "UtNyilvantartasFormX", "DBGrid1", "CsatoltOkm", "", ""},
    // The invoice boxes show only while the register holds an invoice line.
    {"UzemanyagSzamlaFormX", "", "", "", "Vantor.nlb",
     "INSERT INTO SZAMLA (BerNev, GkFrsz) VALUES ('Mol Nyrt.', 'PKL-412')"},
};

const Route* routeOf(const QString& window) {
    for (const Route& route : kRoutes)
        if (QString::fromUtf8(route.window) == window)
            return &route;
    return nullptr;
}

class Sweep {
public:
    explicit Sweep(const QString& window) : m_window(window) {
        registerProgramWindows();
        // A held file refuses a store at once, not after the user's five seconds.
        db::setBusyTimeout(100);
        loadDemoRows();
        if (const Route* route = routeOf(window); route && *route->seedSql)
            execRaw(QString::fromUtf8(route->seedDatabase), QString::fromUtf8(route->seedSql));
        for (const QString& name : QDir::current().entryList(QDir::Files))
            QFile::copy(name, m_snapshot.filePath(name));
    }
    ~Sweep() { db::setBusyTimeout(m_busyTimeout); }

    // Opens the window afresh on the snapshot of the folder, as the program reaches it, and
    // runs the body in it while it is open; false when the window could not be reached.
    bool inWindow(const std::function<void(ui::Window&)>& body) {
        resetWindows();
        const QDir snapshot(m_snapshot.path());
        for (const QString& name : QDir::current().entryList(QDir::Files))
            QFile::remove(name);
        for (const QString& name : snapshot.entryList(QDir::Files))
            QFile::copy(snapshot.filePath(name), name);
        if (!m_seedSql.isEmpty())
            execRaw(QStringLiteral("Vantor.nlb"), m_seedSql);
        m_harness.registry().setEndHandler([this](int) { m_ended = true; });
        m_harness.registry().setModalShownHook([this](ui::Window& shown) { follow(shown); });
        m_ended = false;
        m_seam.shown.clear();
        const Route* route = routeOf(m_window);
        bool reached = false;
        if (!route || !*route->caller) {
            ui::Window* window = m_harness.open(m_window);
            if (window && window->isLoaded() && window->isVisible()) {
                reached = true;
                body(*window);
            }
            return reached;
        }
        m_target = [&](ui::Window& window) {
            reached = true;
            m_seam.shown.clear();
            body(window);
        };
        ui::Window* caller = m_harness.open(QString::fromUtf8(route->caller));
        if (auto* grid =
                caller ? caller->child<ui::DataGrid>(QString::fromUtf8(route->pick)) : nullptr) {
            emit grid->doubleClicked(grid->model()->index(0, 0));
            m_harness.settle();
        }
        if (caller && caller->isLoaded())
            perform(*caller, {Command::Kind::Action, QString::fromUtf8(route->command), {}});
        m_target = nullptr;
        return reached;
    }

    // Finds a box of the main data source that refuses a typed value; nullopt when none does.
    std::optional<Typing> findTyping() {
        struct Box {
            QString name;
            QString field;
            FieldType type;
            int maxLength; // the characters the box or the grid column lets in
            int column;    // the grid column, -1 for a box
        };
        std::vector<Box> mainBoxes;
        QString databaseName;
        QString mainName;
        inWindow([&](ui::Window& window) {
            QMainWindow* form = window.form();
            std::map<ui::DataControl*, int> boxesOf;
            QList<ui::BoundTextBox*> boxes;
            for (auto* box : form->findChildren<ui::BoundTextBox*>()) {
                if (!box->isVisibleTo(form) || !box->isEnabled() || box->isReadOnly() ||
                    !box->binding().isBound() || box->objectName().isEmpty())
                    continue;
                boxes << box;
                ++boxesOf[box->binding().control()];
            }
            // A window without boxes is typed into through its editable grid.
            QList<ui::DataGrid*> grids;
            for (auto* grid : form->findChildren<ui::DataGrid*>())
                if (grid->isVisibleTo(form) && grid->isEnabled() &&
                    grid->editTriggers() != QAbstractItemView::NoEditTriggers)
                    grids << grid;
            ui::DataControl* main = nullptr;
            if (!boxesOf.empty())
                main = std::max_element(
                           boxesOf.begin(), boxesOf.end(),
                           [](const auto& a, const auto& b) { return a.second < b.second; })
                           ->first;
            else if (!grids.isEmpty())
                main = window.dataControl(grids.front()->property("dataSource").toString());
            Recordset* set = main ? main->dataSource().recordset() : nullptr;
            if (!set)
                return;
            for (auto* box : boxes) {
                const int position = set->fieldIndex(box->binding().field());
                if (box->binding().control() == main && position >= 0)
                    mainBoxes.push_back({box->objectName(), box->binding().field(),
                                         set->fieldType(position), box->maxLength(), -1});
            }
            for (auto* grid : grids) {
                if (grid->property("dataSource").toString() != main->objectName())
                    continue;
                const QStringList specs = grid->columnSpecs();
                for (int column = 0; column < specs.size(); ++column) {
                    // "Caption|DataField|WidthTwips|editable|limit|..."
                    const QStringList parts = specs[column].split(QLatin1Char('|'));
                    const int position = set->fieldIndex(grid->dataField(column));
                    if (parts.value(3) != QLatin1String("1") || position < 0)
                        continue;
                    const int limit = parts.value(4).toInt();
                    mainBoxes.push_back({grid->objectName(), grid->dataField(column),
                                         set->fieldType(position), limit > 0 ? limit : 256,
                                         column});
                }
            }
            databaseName = main->databaseName();
            mainName = main->objectName();
        });
        // A number beyond a whole-number column, a malformed decimal or date, a text longer
        // than its column (a comma past a grid column's limit), in that order.
        std::vector<std::pair<const Box*, QString>> candidates;
        for (const Box& box : mainBoxes) {
            if (isWholeNumberType(box.type))
                candidates.push_back({&box, QStringLiteral("99999999999999")});
            else if (isNumericType(box.type) || box.type == FieldType::Date)
                candidates.push_back({&box, QStringLiteral("1,5,5")});
        }
        for (const Box& box : mainBoxes) {
            if (isTextType(box.type) && box.column >= 0)
                candidates.push_back({&box, QString(box.maxLength, 'x') + QLatin1Char(',')});
            else if (isTextType(box.type) && box.maxLength > 1)
                candidates.push_back({&box, QString(std::min(box.maxLength, 256), 'x')});
        }
        for (const auto& [box, value] : candidates) {
            std::optional<Typing> refused;
            inWindow([&](ui::Window& window) {
                const Typing typing{
                    box->name,    box->field,
                    value,        false,
                    databaseName, mainName,
                    box->column,  box->column >= 0 && value.size() > box->maxLength};
                type(typing);
                if (shownTyping(window, typing) != value)
                    return;
                if (auto* grid = window.child<ui::DataGrid>(box->name); grid && box->column >= 0)
                    grid->setFocus(); // the cell's editor hands its text to the row
                m_harness.settle();
                const Status stored = window.dataControl(mainName)->dataSource().storePendingEdit();
                if (!stored &&
                    (stored.number() == ErrConversion || stored.number() == ErrTextTooLong))
                    refused = typing;
            });
            if (refused)
                return refused;
        }
        // No box refuses a value: a valid one, refused because the file is held.
        if (!mainBoxes.empty())
            return Typing{mainBoxes.front().name,
                          mainBoxes.front().field,
                          QStringLiteral("7"),
                          true,
                          databaseName,
                          mainName,
                          mainBoxes.front().column};
        return std::nullopt;
    }

    // The commands the window offers with the typing in its box.
    std::vector<Command> commands(const Typing& typing) {
        std::vector<Command> found;
        inWindow([&](ui::Window& window) {
            type(typing);
            QMainWindow* form = window.form();
            for (QAction* action : form->findChildren<QAction*>()) {
                if (action->menu() || action->isSeparator() || action->objectName().isEmpty() ||
                    !action->isEnabled() || !action->isVisible() ||
                    action->objectName().startsWith(QLatin1String("qt_")))
                    continue;
                found.push_back({Command::Kind::Action, action->objectName(), action->text()});
            }
            for (QAbstractButton* button : form->findChildren<QAbstractButton*>()) {
                if (button->objectName().isEmpty() || button->objectName().startsWith("qt_") ||
                    !button->isVisibleTo(form) || !button->isEnabled() ||
                    dynamic_cast<ui::DataBindable*>(button))
                    continue;
                // A data control's navigation buttons are named alike in every control.
                auto* control = qobject_cast<ui::DataControl*>(button->parentWidget());
                found.push_back(
                    {Command::Kind::Button,
                     control ? control->objectName() + QLatin1Char('.') + button->objectName()
                             : button->objectName(),
                     button->text(), control && control->objectName() != typing.mainControl});
            }
            for (ui::DataGrid* grid : form->findChildren<ui::DataGrid*>()) {
                if (!grid->isVisibleTo(form) || !grid->isEnabled() || !grid->model())
                    continue;
                const bool other = grid->property("dataSource").toString() != typing.mainControl;
                if (grid->model()->rowCount() > 1)
                    found.push_back({Command::Kind::GridRow, grid->objectName(), {}, other});
                if (grid->horizontalHeader()->isVisible())
                    found.push_back({Command::Kind::GridHeader, grid->objectName(), {}, other});
            }
            for (const Extra& extra : kOtherCommands)
                if (QString::fromUtf8(extra.window) == m_window)
                    found.push_back(
                        {extra.searchBox ? Command::Kind::SearchBox : Command::Kind::Label,
                         QString::fromUtf8(extra.widget), QString::fromUtf8(extra.label)});
            found.push_back({Command::Kind::CloseBox, QString(), QStringLiteral("close box")});
        });
        return found;
    }

    // Runs one command from the starting state; the faults seen, empty when it behaved. A
    // delete of the typed row runs with its question answered as told, and the file is not held
    // for it: the delete itself writes.
    QStringList run(const Typing& typing, const Command& command,
                    const TypedRowDelete* typedDelete = nullptr,
                    ui::NoticeAnswer deleteAnswer = ui::NoticeAnswer::Yes) {
        std::unique_ptr<OtherProcess> holder;
        if (typing.heldFile && !typedDelete) {
            const QString path = QDir::current().filePath(typing.databaseName);
            holder = std::make_unique<OtherProcess>([path](OtherProcess& self) {
                if (self.receive() != 'b')
                    return;
                db::DbError error;
                auto connection = db::Connection::open(path, &error);
                connection->exec(QStringLiteral("BEGIN IMMEDIATE"), &error);
                self.send('r');
                self.receive();
                connection->exec(QStringLiteral("ROLLBACK"), &error);
            });
        }
        QStringList faults;
        m_seedSql = typedDelete ? QString::fromUtf8(typedDelete->seedSql) : QString();
        const bool reached = inWindow([&](ui::Window& window) {
            type(typing);
            if (holder) {
                holder->send('b');
                holder->receive();
            }
            m_seam.answers.clear();
            for (const Answer& answer : kAnswers)
                if (QString::fromUtf8(answer.window) == m_window &&
                    QString::fromUtf8(answer.command) == command.key())
                    m_seam.answers.push_back(&answer);
            m_seam.deleteAnswer.reset();
            m_seam.deleteQuestion.clear();
            if (typedDelete)
                m_seam.deleteAnswer = deleteAnswer;
            Recordset* set = window.dataControl(typing.mainControl)->dataSource().recordset();
            const long long typedRowId = set ? set->rowId() : -1;
            // The tables of the typing's file that hold the typed row before the command.
            QStringList typedTables;
            if (typedDelete) {
                db::DbError error;
                if (auto connection = db::Connection::open(typing.databaseName, &error))
                    for (const QString& table : db::tableNames(*connection, &error))
                        if (holdsRowId(typing.databaseName, table, typedRowId))
                            typedTables << table;
            }
            const auto before = folderTables();
            m_seam.shown.clear();
            if (!perform(window, command)) {
                faults << QStringLiteral("not found again");
                return;
            }
            m_harness.settle();
            if (holder) {
                holder->send('e');
                holder.reset();
            }
            if (typedDelete) {
                judgeDelete(window, typing, *typedDelete, deleteAnswer, typedRowId, typedTables,
                            changedTables(before, folderTables()), &faults);
                m_seam.deleteAnswer.reset();
            } else {
                faults << tableChanges(before, folderTables());
                judge(window, typing, command, &faults);
            }
            // The window is left as found: the typing dropped, so that leaving it writes nothing.
            if (window.isLoaded())
                if (auto* control = window.dataControl(typing.mainControl))
                    control->dataSource().dropPendingEdit();
        });
        m_seedSql.clear();
        if (!reached)
            faults << QStringLiteral("window not reached");
        resetWindows();
        return faults;
    }

    const QString& window() const { return m_window; }

private:
    // Types the value over the box's text, as a user who selects it all first.
    void type(const Typing& typing) {
        if (typing.column >= 0) {
            auto* grid = m_harness.find<ui::DataGrid>(typing.box);
            if (!grid || !grid->setCurrentColumn(typing.column))
                return;
            m_harness.focus(typing.box);
            QTest::keyClick(grid, Qt::Key_F2);
            for (const QChar ch : typing.value)
                QTest::keyClick(QApplication::focusWidget(), ch.toLatin1());
            m_harness.settle();
            return;
        }
        m_harness.focus(typing.box);
        if (auto* box = m_harness.find<ui::BoundTextBox>(typing.box))
            box->selectAll();
        m_harness.type(typing.box, typing.value);
    }

    // What the box (or the grid's cell) shows now.
    static QString shownTyping(ui::Window& window, const Typing& typing) {
        if (typing.column < 0) {
            auto* box = window.child<ui::BoundTextBox>(typing.box);
            return box ? box->text() : QStringLiteral("<no box>");
        }
        auto* grid = window.child<ui::DataGrid>(typing.box);
        if (!grid)
            return QStringLiteral("<no grid>");
        if (auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
            editor && grid->isAncestorOf(editor))
            return editor->text();
        const QModelIndex cell = grid->model()->index(grid->currentIndex().row(), typing.column);
        return grid->model()->data(cell, Qt::EditRole).toString();
    }

    void resetWindows() {
        m_harness.registry().reset();
        m_harness.settle();
    }

    // A window a command opened: the user leaves it by its close box. The swept window itself,
    // when a caller opens it, runs the sweep's step first.
    void follow(ui::Window& shown) {
        if (m_target && shown.name() == m_window) {
            auto target = std::move(m_target);
            m_target = nullptr;
            target(shown);
        } else {
            m_seam.shown.push_back({Shown::Kind::Window, shown.name(), shown.name()});
        }
        if (m_ended || !shown.isLoaded())
            return;
        const bool wasFollowing = m_seam.following;
        m_seam.following = true;
        m_harness.closeBox(shown);
        m_seam.following = wasFollowing;
        if (shown.isLoaded()) {
            m_seam.shown.push_back({Shown::Kind::Window, shown.name() + " stays open", {}});
            shown.unload();
        }
        if (shown.isLoaded())
            m_harness.registry().endProgram();
    }

    bool perform(ui::Window& window, const Command& command) {
        QMainWindow* form = window.form();
        ui::PrintModalHook printHook([this](QDialog& dialog) {
            m_seam.shown.push_back({Shown::Kind::PrintPage, dialog.windowTitle(), {}});
        });
        switch (command.kind) {
        case Command::Kind::Action: {
            auto* action = window.child<QAction>(command.object);
            if (!action)
                return false;
            action->trigger();
            break;
        }
        case Command::Kind::Button: {
            const QStringList path = command.object.split(QLatin1Char('.'));
            QObject* parent = path.size() > 1 ? window.child<QWidget>(path.front()) : form;
            auto* button = parent ? parent->findChild<QAbstractButton*>(path.back()) : nullptr;
            if (!button)
                return false;
            button->click();
            break;
        }
        case Command::Kind::GridRow: {
            auto* grid = window.child<ui::DataGrid>(command.object);
            if (!grid)
                return false;
            const int row = grid->currentIndex().row() == 0 ? 1 : 0;
            const QModelIndex index = grid->model()->index(row, 0);
            grid->scrollTo(index);
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                              grid->visualRect(index).center());
            break;
        }
        case Command::Kind::GridHeader: {
            auto* grid = window.child<ui::DataGrid>(command.object);
            if (!grid)
                return false;
            QHeaderView* header = grid->horizontalHeader();
            QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                              QPoint(header->sectionViewportPosition(0) + 5, header->height() / 2));
            break;
        }
        case Command::Kind::Label: {
            auto* label = window.child<QWidget>(command.object);
            if (!label)
                return false;
            QTest::mouseClick(label, Qt::LeftButton);
            break;
        }
        case Command::Kind::SearchBox: {
            auto* box = window.child<QLineEdit>(command.object);
            if (!box)
                return false;
            box->setFocus();
            QTest::keyClick(box, 'a');
            break;
        }
        case Command::Kind::CloseBox:
            form->close();
            break;
        }
        (void)form;
        return true;
    }

    void judge(ui::Window& window, const Typing& typing, const Command& command,
               QStringList* faults) {
        const std::vector<Shown>& shown = m_seam.shown;
        int told = 0;
        int firstTold = -1;
        bool dropAnswered = false;
        for (int i = 0; i < static_cast<int>(shown.size()); ++i) {
            const Shown& entry = shown[i];
            const QString line = entry.title + QStringLiteral(": ") + entry.text;
            if (entry.kind != Shown::Kind::Notice)
                continue;
            if (entry.text.contains(kDropQuestion)) {
                dropAnswered =
                    dropAnswered || (!entry.inFollowed && entry.answer == ui::NoticeAnswer::Yes);
                continue;
            }
            const bool tells = typing.heldFile ? entry.text.contains(QStringLiteral("zárolt"))
                                               : entry.text.contains(typing.field);
            if (tells) {
                ++told;
                if (firstTold < 0)
                    firstTold = i;
            }
            if (!typing.heldFile && blamesWrongly(entry))
                *faults << QStringLiteral("wrong reason: ") + line;
        }
        // A header click that shows nothing and changes nothing: the grid has no sort.
        bool excepted = command.movesOtherSource ||
                        (command.kind == Command::Kind::GridHeader && shown.empty());
        for (const Shown& entry : shown)
            excepted = excepted || (entry.kind == Shown::Kind::Window &&
                                    findRow(kActsWithoutTyping, QStringLiteral("*"),
                                            QStringLiteral("opens ") + entry.text));
        excepted = excepted || findRow(kActsWithoutTyping, m_window, command.key());
        if (told > 1 || (told == 0 && !excepted))
            *faults << QStringLiteral("failure told %1 times").arg(told);
        const int askedUntil = firstTold < 0 ? static_cast<int>(shown.size()) : firstTold;
        for (int i = 0; i < askedUntil && firstTold >= 0; ++i) {
            const Shown& entry = shown[i];
            const bool asks =
                !entry.inFollowed &&
                (entry.kind == Shown::Kind::Input || entry.kind == Shown::Kind::File ||
                 (entry.kind == Shown::Kind::Notice && entry.buttons != ui::NoticeButtons::Ok &&
                  !entry.text.contains(kDropQuestion)));
            bool allowed = false;
            for (const Answer* answer : m_seam.answers)
                allowed = allowed || entry.text.contains(QString::fromUtf8(answer->question));
            if (asks && !allowed)
                *faults << QStringLiteral("asked before refusing: ") + entry.title +
                               QStringLiteral(": ") + entry.text;
        }
        // A close of the frame that cannot store the typing asks whether to drop it.
        const bool dropAsked = std::any_of(shown.begin(), shown.end(), [](const Shown& entry) {
            return !entry.inFollowed && entry.text.contains(kDropQuestion);
        });
        if (command.kind == Command::Kind::CloseBox && window.isLoaded() && !dropAsked)
            *faults << QStringLiteral("the close box stayed without asking to drop the typing");
        if (!dropAnswered) {
            const QString kept = window.isLoaded() ? shownTyping(window, typing) : QString();
            if (!window.isLoaded())
                *faults << QStringLiteral("window gone without asking");
            else if (kept != typing.value)
                *faults << QStringLiteral("typing gone: box shows \"%1\"").arg(kept);
        }
        if (!faults->isEmpty()) {
            *faults << shownSummary();
        }
    }

    // Everything shown during the command, for the log of a fault.
    QString shownSummary() const {
        const char* const kinds[] = {"message", "input box", "file dialog", "window", "print page"};
        QStringList seen;
        for (const Shown& entry : m_seam.shown)
            seen << QStringLiteral("[%1] %2 | %3")
                        .arg(QString::fromUtf8(kinds[static_cast<int>(entry.kind)]))
                        .arg(entry.title, entry.text.left(160));
        return QStringLiteral("shown: ") + seen.join(QStringLiteral(" // "));
    }

    // A message that blames a lock, an unknown error or the repair tool.
    static bool blamesWrongly(const Shown& entry) {
        const QString line = entry.title + QStringLiteral(": ") + entry.text;
        return entry.text.contains(QStringLiteral("zárol")) ||
               line.contains(QStringLiteral("TABLFIX"), Qt::CaseInsensitive) ||
               line.contains(QStringLiteral("fejleszt")) ||
               line.contains(QStringLiteral("ismeretlen"), Qt::CaseInsensitive);
    }

    // A delete of the typed row: asked first; "Nem" changes nothing and keeps the typing; "Igen"
    // takes the typed row from its table, the rows of its tables with it and the activity-log
    // row its Part writes, and nothing else, and leaves the window on a row that exists.
    void judgeDelete(ui::Window& window, const Typing& typing, const TypedRowDelete& row,
                     ui::NoticeAnswer answer, long long typedRowId, const QStringList& typedTables,
                     const std::vector<TableChange>& changes, QStringList* faults) {
        const bool yes = answer == ui::NoticeAnswer::Yes;
        QStringList found;
        const QString prefix = yes ? QStringLiteral("\"Igen\": ") : QStringLiteral("\"Nem\": ");
        if (m_seam.deleteQuestion.isEmpty())
            found << QStringLiteral("deletes without asking");
        for (const Shown& entry : m_seam.shown)
            if (entry.kind == Shown::Kind::Notice && blamesWrongly(entry))
                found << QStringLiteral("wrong reason: ") + entry.title + QStringLiteral(": ") +
                             entry.text;
        const QStringList withTables =
            QString::fromUtf8(row.withTables).split(QLatin1Char('|'), Qt::SkipEmptyParts);
        const QString logAction = QString::fromUtf8(row.logAction);
        bool typedRowGone = false;
        bool logged = false;
        bool emptied = false; // the typed row was the table's last: the window may close
        for (const TableChange& change : changes) {
            if (!yes) {
                found << QStringLiteral("writes ") + change.text();
                continue;
            }
            const QString table = change.tableName();
            if (table == QStringLiteral("Regisztrálás") && !logAction.isEmpty()) {
                if (change.removed.isEmpty() && change.added.size() == 1 &&
                    change.added.front().contains(logAction)) {
                    logged = true;
                    continue;
                }
            } else if (withTables.contains(table)) {
                if (change.added.isEmpty())
                    continue;
            } else if (!typedRowGone && change.fileName() == typing.databaseName &&
                       change.added.isEmpty() &&
                       (row.allRows ? emptyTable(change.fileName(), table)
                                    : change.removed.size() == 1) &&
                       typedTables.contains(table) &&
                       !holdsRowId(change.fileName(), table, typedRowId)) {
                typedRowGone = true;
                emptied = emptyTable(change.fileName(), table);
                continue;
            }
            found << QStringLiteral("writes ") + change.text();
        }
        if (yes && !logAction.isEmpty() && !logged)
            found << QStringLiteral("no activity-log row \"%1\"").arg(logAction);
        if (yes && !typedRowGone)
            found << QStringLiteral("the typed row (row id %1) stays in its table").arg(typedRowId);
        if (!window.isLoaded()) {
            if (!emptied)
                found << QStringLiteral("window gone");
        } else if (!yes) {
            const QString kept = shownTyping(window, typing);
            if (kept != typing.value)
                found << QStringLiteral("typing gone: box shows \"%1\"").arg(kept);
        } else if (auto* control = window.dataControl(typing.mainControl)) {
            Recordset* set = control->dataSource().recordset();
            long long rowId = -1;
            const bool onRow = set && set->hasCurrentRow() && !set->currentRowDeleted() &&
                               set->currentRowId(&rowId) && rowId != typedRowId;
            if (!(emptied && set && !set->hasCurrentRow()) && !onRow)
                found << QStringLiteral("the window stands on no row");
            if (control->dataSource().hasPendingEdit() &&
                shownTyping(window, typing) == typing.value)
                found << QStringLiteral("the typing outlived its row");
        }
        if (!found.isEmpty())
            found << shownSummary();
        for (const QString& fault : found)
            *faults << prefix + fault;
    }

    QString m_window;
    const int m_busyTimeout = db::busyTimeout();
    std::function<void(ui::Window&)> m_target; // the sweep's step, once a caller opens the window
    WindowHarness m_harness;
    SweepSeam m_seam;
    QTemporaryDir m_snapshot;
    bool m_ended = false;
    QString m_seedSql; // rows put in before the window opens (a delete's run only)
};

QStringList programWindowNames() {
    registerProgramWindows();
    return ui::WindowRegistry::instance().classNames();
}

class EveryCommand : public ::testing::TestWithParam<QString> {};

TEST_P(EveryCommand, StopsAtTheTypingItCannotStore) {
    Sweep sweep(GetParam());
    const std::optional<Typing> typing = sweep.findTyping();
    if (!typing)
        GTEST_SKIP() << "no bound box";
    std::cout << "typing " << typing->value.left(20).toStdString() << " into "
              << typing->box.toStdString() << " (" << typing->field.toStdString() << ")"
              << (typing->heldFile ? " with the file held" : "") << "\n";
    // A grid's keys stop every character at its column's length, a comma and a point too.
    QStringList keys;
    if (typing->pastKeyLimit) {
        keys << QStringLiteral("keys");
        ADD_FAILURE() << typing->box.toStdString()
                      << ": the cell takes more characters than its column holds";
    }
    for (const Command& command : sweep.commands(*typing)) {
        keys << command.key();
        QStringList faults;
        if (const TypedRowDelete* typedDelete =
                findRow(kDeletesTypedRow, GetParam(), command.key()))
            faults = sweep.run(*typing, command, typedDelete, ui::NoticeAnswer::No) +
                     sweep.run(*typing, command, typedDelete, ui::NoticeAnswer::Yes);
        else
            faults = sweep.run(*typing, command);
        const QString name =
            command.key() + QStringLiteral(" \"") + command.label + QStringLiteral("\"");
        std::cout << (faults.isEmpty() ? "  ok   " : "  FAIL ") << name.toStdString() << "\n";
        EXPECT_TRUE(faults.isEmpty())
            << name.toStdString() << "\n  " << faults.join(QStringLiteral("\n  ")).toStdString();
    }
    // Every row of the tables names a command the window offers.
    auto offered = [&](const char* window, const char* command) {
        EXPECT_TRUE(QString::fromUtf8(window) != GetParam() || keys.contains(command))
            << command << ": the window offers no such command";
    };
    for (const Exception& row : kActsWithoutTyping)
        offered(row.window, row.command);
    for (const Answer& row : kAnswers)
        offered(row.window, row.command);
    for (const TypedRowDelete& row : kDeletesTypedRow)
        offered(row.window, row.command);
}

INSTANTIATE_TEST_SUITE_P(Program, EveryCommand, ::testing::ValuesIn(programWindowNames()),
                         [](const ::testing::TestParamInfo<QString>& info) {
                             return info.param.toStdString();
                         });

} // namespace
} // namespace vantor::test
