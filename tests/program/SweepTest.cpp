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

// Commands of windows that other developers are mending now: they still fail as told here.
// Empty this list as their fixes come in; a row that passes fails the sweep until it goes.
struct Pending {
    const char* window;
    const char* command;
    const char* fault;
};
const Pending kPendingFixes[] = {
    {"AlkatreszekFormX", "Command1", "tells it 2 times"},
    {"AlkatreszekFormX", "Command3", "writes Regisztrálás"},
    {"AlkatreszekFormX", "Command2", "writes Regisztrálás; says nothing; drops the typing"},
    {"BeraktarozokFormX", "BeszallTorol", "asks \"Biztosan törli véglege…\" first"},
    {"BeraktarozokFormX", "Command1", "says nothing"},
    {"MunkakFormX", "Command3", "writes Regisztrálás"},
    {"MunkakFormX", "Command2", "asks \"Biztosan véglegesen tö…\" first"},
    {"UtakCsatoltOkmanyokFormX", "Torlés", "asks \"Valóban véglegesen tör…\" first"},
    {"UtakSzallitottSzemelyekFormX", "Torlés", "asks \"Valóban véglegesen tör…\" first"},
    {"UzemanyagSzamlaFormX", "Torles", "writes SZAMLA; says nothing; drops the typing"},
    {"CimzettForm", "CimzettTorol",
     "writes Regisztrálás; writes Címzett; says nothing; drops the typing"},
    {"CimzettForm", "OsszTorol",
     "writes Regisztrálás; writes Címzett; says nothing; drops the typing"},
    {"CimzettForm", "Command1", "says nothing"},
    {"CimzettForm", "Command2", "writes Regisztrálás; writes Orszagjel; says nothing"},
    {"CimzettForm", "Command3", "writes Regisztrálás; writes Orszagjel; says nothing"},
    {"GKTorzsFormX", "Command4", "says nothing"},
    {"GKTorzsFormX", "Command11", "says nothing"},
    {"GkUtakTavolsagaTorzsFormX", "UtTorzsTorol",
     "writes UtakTavolsag; says nothing; drops the typing"},
    {"GkUtakTavolsagaTorzsFormX", "Command8",
     "writes UtakTavolsag; says nothing; drops the typing"},
    {"GkUtakTavolsagaTorzsFormX", "Command2", "says nothing"},
    {"GkUtakTavolsagaTorzsFormX", "Command3", "says nothing"},
    {"KilometerNytFormX", "Torol", "writes UtakKilometerNyt; says nothing; drops the typing"},
    {"MegnevezesTorzsFormX", "Torlés", "asks \"Valóban véglegesen tör…\" first"},
    {"OrszagokFormX", "OTorol", "asks \"A kijelölt sor törölhe…\" first"},
    {"OrszagokFormX", "OTolt", "says nothing"},
    {"OrszagokFormX", "Command3", "asks \"A kijelölt sor törölhe…\" first"},
    {"OrszagokFormX", "Command5", "says nothing"},
    {"SzerelokFormX", "Command3", "writes Regisztrálás"},
    {"SzerelokFormX", "Command2", "asks \"Biztosan véglegesen tö…\" first"},
    {"SzervizmodulFormX", "AdatSorTorol",
     "writes Regisztrálás; writes SzervizModul; says nothing; drops the typing"},
    {"SzervizmodulFormX", "MindTorol", "says nothing"},
    {"UtNyilvantartasFormX", "Torol", "writes Utak; says nothing; drops the typing"},
    {"cikkszamform", "CsomagHozza", "says nothing"},
    {"cikkszamform", "UjVamC", "says nothing"},
    {"cikkszamform", "CikkTorlC",
     "writes Cikkszám; writes Regisztrálás; says nothing; drops the typing"},
    {"cikkszamform", "PenznemMod", "says nothing"},
    {"cikkszamform", "KVTDTetelDev", "blames \"Kérem, hívja a fejlesz…\"; says nothing"},
    {"cikkszamform", "ExcelImport", "says nothing"},
    {"cikkszamform", "CikkFaktor", "says nothing"},
    {"cikkszamform", "Command4",
     "writes Cikkszám; writes Regisztrálás; says nothing; drops the typing"},
    {"cikkszamform", "Command5", "says nothing"},
    {"cikkszamform", "Command6", "says nothing"},
    {"cikkszamform", "Command7", "says nothing"},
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

// What changed between two reads of the data folder, apart from the entry log rows.
QStringList tableChanges(const std::map<QString, QStringList>& before,
                         const std::map<QString, QStringList>& after) {
    QStringList changes;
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
        changes << QStringLiteral("%1: %2 row(s) added [%3], %4 removed [%5]")
                       .arg(table)
                       .arg(added.size())
                       .arg(added.join(QStringLiteral("; ")).left(300))
                       .arg(removed.size())
                       .arg(removed.join(QStringLiteral("; ")).left(300));
    }
    return changes;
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

    // Runs one command from the starting state; the faults seen, empty when it behaved.
    QStringList run(const Typing& typing, const Command& command) {
        std::unique_ptr<OtherProcess> holder;
        if (typing.heldFile) {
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
            faults << tableChanges(before, folderTables());
            judge(window, typing, command, &faults);
            // The window is left as found: the typing dropped, so that leaving it writes nothing.
            if (window.isLoaded())
                if (auto* control = window.dataControl(typing.mainControl))
                    control->dataSource().dropPendingEdit();
        });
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
            if (!typing.heldFile &&
                (entry.text.contains(QStringLiteral("zárol")) ||
                 line.contains(QStringLiteral("TABLFIX"), Qt::CaseInsensitive) ||
                 line.contains(QStringLiteral("fejleszt")) ||
                 line.contains(QStringLiteral("ismeretlen"), Qt::CaseInsensitive)))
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
            const char* const kinds[] = {"message", "input box", "file dialog", "window",
                                         "print page"};
            QStringList seen;
            for (const Shown& entry : shown)
                seen << QStringLiteral("[%1] %2 | %3")
                            .arg(QString::fromUtf8(kinds[static_cast<int>(entry.kind)]))
                            .arg(entry.title, entry.text.left(160));
            *faults << QStringLiteral("shown: ") + seen.join(QStringLiteral(" // "));
        }
    }

    QString m_window;
    const int m_busyTimeout = db::busyTimeout();
    std::function<void(ui::Window&)> m_target; // the sweep's step, once a caller opens the window
    WindowHarness m_harness;
    SweepSeam m_seam;
    QTemporaryDir m_snapshot;
    bool m_ended = false;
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
        const bool pending = findRow(kPendingFixes, GetParam(), QStringLiteral("keys"));
        EXPECT_TRUE(pending) << typing->box.toStdString()
                             << ": the cell takes more characters than its column holds";
    }
    for (const Command& command : sweep.commands(*typing)) {
        keys << command.key();
        const QStringList faults = sweep.run(*typing, command);
        const Pending* pending = findRow(kPendingFixes, GetParam(), command.key());
        const QString name =
            command.key() + QStringLiteral(" \"") + command.label + QStringLiteral("\"");
        std::cout << (faults.isEmpty() ? "  ok   " : "  FAIL ") << name.toStdString() << "\n";
        if (pending) {
            // What the pending row still does, in the log only.
            for (const QString& fault : faults)
                std::cout << "  " << fault.toStdString() << "\n";
            EXPECT_FALSE(faults.isEmpty())
                << name.toStdString() << " now behaves: take it off the pending fixes";
            continue;
        }
        EXPECT_TRUE(faults.isEmpty())
            << name.toStdString() << "\n  " << faults.join(QStringLiteral("\n  ")).toStdString();
    }
    // Every row of the tables names a command the window offers.
    auto offered = [&](const char* window, const char* command) {
        EXPECT_TRUE(QString::fromUtf8(window) != GetParam() || keys.contains(command))
            << command << ": the window offers no such command";
    };
    for (const Pending& row : kPendingFixes)
        offered(row.window, row.command);
    for (const Exception& row : kActsWithoutTyping)
        offered(row.window, row.command);
    for (const Answer& row : kAnswers)
        offered(row.window, row.command);
}

INSTANTIATE_TEST_SUITE_P(Program, EveryCommand, ::testing::ValuesIn(programWindowNames()),
                         [](const ::testing::TestParamInfo<QString>& info) {
                             return info.param.toStdString();
                         });

} // namespace
} // namespace vantor::test
