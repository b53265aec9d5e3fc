#include "DemoRows.h"
#include "OtherProcess.h"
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
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QHeaderView>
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
#include <set>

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
    enum class Kind { Action, Button, GridRow, GridHeader, CloseBox };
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
    {"", "", "", ui::NoticeAnswer::Ok, ""},
};

// Commands of windows that other developers are mending now: they still fail as told here.
// Empty this list as their fixes come in; a row that passes fails the sweep until it goes.
struct Pending {
    const char* window;
    const char* command;
    const char* fault;
};
const Pending kPendingFixes[] = {
    {"GkUtakTavolsagaTorzsFormX", "UtTorzsTorol", "Vantor.nlb/UtakTavolsag: changed; failure told 0 times; typing gone: box shows '174'"},
    {"GkUtakTavolsagaTorzsFormX", "Command8", "Vantor.nlb/UtakTavolsag: changed; failure told 0 times; typing gone: box shows '174'"},
    {"GkUtakTavolsagaTorzsFormX", "Command2", "failure told 0 times"},
    {"GkUtakTavolsagaTorzsFormX", "Command3", "failure told 0 times"},
    {"CimzettForm", "RekordDupla", "Regiszt.nlb/Regisztrálás changed; failure told 2 times; asked before refusing: FIGYELEM! Új adatsor duplázá..."},
    {"CimzettForm", "CimzettTorol", "Regiszt.nlb/Regisztrálás changed; kitarol.mdb/Címzett: changed; failure told 0 times; typing gone: box show..."},
    {"CimzettForm", "OsszTorol", "Regiszt.nlb/Regisztrálás changed; kitarol.mdb/Címzett changed; failure told 0 times; typing gone: box shows ''"},
    {"CimzettForm", "CimzettNyom", "failure told 0 times"},
    {"CimzettForm", "Kilep", "failure told 2 times; asked before refusing: FIGYELEM! Teljeskörű ellenőrzés!: Kéri az adatok teljes ellenő..."},
    {"CimzettForm", "Command1", "failure told 0 times"},
    {"CimzettForm", "Command2", "Regiszt.nlb/Regisztrálás changed; betarol.mdb/Orszagjel changed; failure told 0 times"},
    {"CimzettForm", "Command3", "Regiszt.nlb/Regisztrálás changed; betarol.mdb/Orszagjel: changed; failure told 0 times"},
    {"CimzettForm", "Kilepes", "failure told 2 times; asked before refusing: FIGYELEM! Teljeskörű ellenőrzés!: Kéri az adatok teljes ellenő..."},
    {"CimzettForm", "closeBox", "failure told 2 times; asked before refusing: FIGYELEM! Teljeskörű ellenőrzés!: Kéri az adatok teljes ellenő..."},
    {"KilometerNytFormX", "MasolatUj", "asked before refusing: FIGYELEM!: Kéri az adat másolatát új sorként?"},
    {"KilometerNytFormX", "Torol", "Vantor.nlb/UtakKilometerNyt: changed; failure told 0 times; typing gone: box shows '628450'"},
    {"KilometerNytFormX", "Nyomtat", "Regiszt.nlb/Regisztrálás changed; failure told 0 times"},
    {"KilometerNytFormX", "Command1", "Regiszt.nlb/Regisztrálás changed; failure told 0 times"},
    {"KilometerNytFormX", "Command2", "Regiszt.nlb/Regisztrálás changed; Vantor.nlb/Jarmuvek changed; failure told 0 times"},
    {"KilometerNytFormX", "Command3", "Regiszt.nlb/Regisztrálás changed; failure told 0 times"},
    {"KilometerNytFormX", "Check2", "failure told 0 times"},
    {"KilometerNytFormX", "Check1", "failure told 0 times"},
    {"MegnevezesTorzsFormX", "Torlés", "asked before refusing: FIGYELEM! Végleges törlés!: Valóban véglegesen törli a kijelölt ada"},
    {"BeraktarozokFormX", "BeszallTorol", "asked before refusing: FIGYELEM! Végleges törlés!: Biztosan törli véglegesen az adatot?"},
    {"BeraktarozokFormX", "BeszNyom", "failure told 0 times"},
    {"BeraktarozokFormX", "Command1", "failure told 0 times"},
    {"BeraktarozokFormX", "megse", "asked before refusing: Ellenőrzés: Kéri az adatok teljes ellenőrzését?"},
    {"GKTorzsFormX", "GKUjadat", "failure told 0 times"},
    {"GKTorzsFormX", "GKTorol", "Vantor.nlb/Jarmuvek: changed; Vantor.nlb/JarmuvekArchiv changed; failure told 0 times; typing gone: box sho..."},
    {"GKTorzsFormX", "MuszakiKell", "failure told 2 times"},
    {"GKTorzsFormX", "SzervizModul", "Regiszt.nlb/Regisztrálás changed; Vantor.nlb/SzervizModul changed; failure told 0 times"},
    {"GKTorzsFormX", "ArchivumA", "failure told 2 times"},
    {"GKTorzsFormX", "Command4", "failure told 0 times"},
    {"GKTorzsFormX", "Command5", "Vantor.nlb/Jarmuvek: changed; Vantor.nlb/JarmuvekArchiv changed; failure told 0 times; typing gone: box sho..."},
    {"GKTorzsFormX", "Command8", "failure told 2 times"},
    {"GKTorzsFormX", "Command9", "Regiszt.nlb/Regisztrálás changed; Vantor.nlb/SzervizModul changed; failure told 0 times"},
    {"GKTorzsFormX", "Command11", "failure told 0 times"},
    {"GKTorzsFormX", "Command2", "failure told 0 times"},
    {"SzervizmodulFormX", "AdatSorTorol", "Regiszt.nlb/Regisztrálás changed; Vantor.nlb/SzervizModul changed; failure told 0 times; typing gone: box s..."},
    {"SzervizmodulFormX", "MindTorol", "failure told 0 times"},
    {"SzervizmodulFormX", "UjAlkatresz", "Vantor.nlb/SzervizModulAlkatreszek changed"},
    {"SzervizmodulFormX", "AlkatreszTorol", "failure told 0 times"},
    {"SzervizmodulFormX", "SajatTorzsAlkatr", "failure told 2 times"},
    {"SzervizmodulFormX", "RaktKivetAthoz", "failure told 2 times"},
    {"SzervizmodulFormX", "Command1", "Regiszt.nlb/Regisztrálás changed; Vantor.nlb/SzervizModulSzerelok changed; asked before refusing: FIGYELEM!..."},
    {"SzervizmodulFormX", "Command2", "Regiszt.nlb/Regisztrálás changed; Vantor.nlb/SzervizModulMunkak changed; asked before refusing: FIGYELEM!: ..."},
    {"OrszagokFormX", "OTorol", "asked before refusing: FIGYELEM! VISSZAVONHATATLAN TÖRLÉS!: A kijelölt sor törölhető végle"},
    {"OrszagokFormX", "OTolt", "failure told 0 times"},
    {"OrszagokFormX", "Command3", "asked before refusing: FIGYELEM! VISSZAVONHATATLAN TÖRLÉS!: A kijelölt sor törölhető végle"},
    {"OrszagokFormX", "Command5", "failure told 0 times"},
    {"SzerelokFormX", "Nyomtat", "failure told 0 times"},
    {"SzerelokFormX", "Command1", "failure told 2 times"},
    {"SzerelokFormX", "Command3", "Regiszt.nlb/Regisztrálás changed"},
    {"SzerelokFormX", "Command2", "asked before refusing: FIGYELEM! TÖRLÉS!: Biztosan véglegesen törli az adatsort (Delete)?"},
    {"UtNyilvantartasFormX", "MasikJarmu", "failure told 0 times"},
    {"UtNyilvantartasFormX", "Nyomtatas", "failure told 0 times"},
    {"UtNyilvantartasFormX", "Torol", "Vantor.nlb/Utak: changed; failure told 0 times; typing gone: box shows '174'"},
    {"UtNyilvantartasFormX", "Kilepes", "Vantor.nlb/Utak: changed; failure told 0 times; window gone without asking"},
    {"UtNyilvantartasFormX", "Jarmuvek", "Vantor.nlb/Jarmuvek changed"},
    {"UtNyilvantartasFormX", "PartnereK", "asked before refusing: Ellenőrzés...: Kéri az adatok teljes ellenőrzését?"},
    {"UtNyilvantartasFormX", "Command1", "failure told 0 times"},
    {"UtNyilvantartasFormX", "Command4", "failure told 0 times"},
    {"UtNyilvantartasFormX", "DBGrid4:sor", "typing gone: box shows '174'"},
    {"UtNyilvantartasFormX", "closeBox", "Vantor.nlb/Utak: changed; failure told 0 times; window gone without asking"},
    {"cikkszamform", "OKMent", "asked before refusing: FIGYELEM! Ármódosítás!: Módosítható az egységár az árréssel (százal"},
    {"cikkszamform", "UjCikkC", "wrong reason: Az ADDNEW hibáról kérem értesítse a fejlesztőket!: A tábla jelenleg zárolt! ; failure told 0 ..."},
    {"cikkszamform", "RekordDupla", "betarol.mdb/CikkszámIdeigl changed; wrong reason: Cikkszam UPDATE hiba! Futtassa a TABLFIX programot!: A re..."},
    {"cikkszamform", "CsomagHozza", "failure told 0 times"},
    {"cikkszamform", "UjVamC", "failure told 0 times"},
    {"cikkszamform", "CikkHibaC", "wrong reason: UPDATE hiba! Valószínűleg futtatni kell a TABLFIX programot!: A rekord még n; failure told 0 ..."},
    {"cikkszamform", "CikkTorlC", "betarol.mdb/Cikkszám: changed; regiszt.mdb/Regisztrálás changed; failure told 0 times; typing gone: box sho..."},
    {"cikkszamform", "NettoMod", "asked before refusing: FIGYELEM! Ármódosítás!: Módosítható az egységár az árréssel (százal"},
    {"cikkszamform", "KVTDModosit", "asked before refusing: FIGYELEM! Ármódosítás!: Módosítható az egységár az árréssel (százal"},
    {"cikkszamform", "AFAMod", "asked before refusing: FIGYELEM! Mentse az összes MDB és NLB kiterjesztésű állományt!: Kés; asked before re..."},
    {"cikkszamform", "PenznemMod", "failure told 0 times"},
    {"cikkszamform", "KVTDTetelDev", "wrong reason: Kérem, hívja a fejlesztőket!: Fejlesztés alatt!; failure told 0 times"},
    {"cikkszamform", "CSHelyettesit", "asked before refusing: FIGYELEM! A MŰVELET NEM VONHATÓ VISSZA!: A KT kódokat törölve azok ; asked before re..."},
    {"cikkszamform", "ExcelImport", "failure told 0 times"},
    {"cikkszamform", "AzNyom", "failure told 0 times"},
    {"cikkszamform", "VevoArak", "failure told 0 times"},
    {"cikkszamform", "CikkFaktor", "failure told 0 times"},
    {"cikkszamform", "Vonalkod", "failure told 0 times"},
    {"cikkszamform", "OKE", "asked before refusing: FIGYELEM! Ármódosítás!: Módosítható az egységár az árréssel (százal"},
    {"cikkszamform", "Command2", "wrong reason: Az ADDNEW hibáról kérem értesítse a fejlesztőket!: A tábla jelenleg zárolt! ; failure told 0 ..."},
    {"cikkszamform", "Command3", "betarol.mdb/CikkszámIdeigl changed; wrong reason: Cikkszam UPDATE hiba! Futtassa a TABLFIX programot!: A re..."},
    {"cikkszamform", "Command4", "betarol.mdb/Cikkszám: changed; regiszt.mdb/Regisztrálás changed; failure told 0 times; typing gone: box sho..."},
    {"cikkszamform", "Command5", "failure told 0 times"},
    {"cikkszamform", "Command6", "failure told 0 times"},
    {"cikkszamform", "Command7", "failure told 0 times"},
};

// The rows of the activity log that a Part writes when a window is entered or opened: the
// only change a command may make to the data folder.
const char* const kEntryLogActions[] = {
    "Belépés KM nyt-ba",  // the kilometre log, at each opening
    "Járművekbe belépés", // the vehicle register opened from the mechanics master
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
    Kind kind;
    QString text;
    QString title;
    ui::NoticeButtons buttons = ui::NoticeButtons::Ok;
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
        return std::nullopt;
    }
    std::optional<QString> openFileName(const QString& title, const QString&) override {
        shown.push_back({Shown::Kind::File, title, title});
        return std::nullopt;
    }

protected:
    ui::NoticeAnswer presentNotice(const ui::Notice& notice) override {
        Shown entry{Shown::Kind::Notice, notice.text, notice.title, notice.buttons};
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
};

class Sweep {
public:
    explicit Sweep(const QString& window) : m_window(window) {
        registerProgramWindows();
        db::setBusyTimeout(100);
        loadDemoRows();
        for (const QString& name : QDir::current().entryList(QDir::Files))
            QFile::copy(name, m_snapshot.filePath(name));
    }
    ~Sweep() { db::setBusyTimeout(5000); }

    // Opens the window afresh on the snapshot of the folder.
    ui::Window* reopen() {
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
        return m_harness.open(m_window);
    }

    // Finds a box of the main data source that refuses a typed value; nullopt when none does.
    std::optional<Typing> findTyping() {
        ui::Window* window = reopen();
        if (!window || !window->form())
            return std::nullopt;
        std::map<ui::DataControl*, int> boxesOf;
        QList<ui::BoundTextBox*> boxes;
        for (auto* box : window->form()->findChildren<ui::BoundTextBox*>()) {
            if (!box->isVisibleTo(window->form()) || !box->isEnabled() || box->isReadOnly() ||
                !box->binding().isBound() || box->objectName().isEmpty())
                continue;
            boxes << box;
            ++boxesOf[box->binding().control()];
        }
        if (boxes.isEmpty()) {
            if (qEnvironmentVariableIsSet("SWEEP_DEBUG"))
                for (auto* box : window->form()->findChildren<ui::BoundTextBox*>())
                    std::cout << box->objectName().toStdString() << " visible "
                              << box->isVisibleTo(window->form()) << " enabled "
                              << box->isEnabled() << " ro " << box->isReadOnly() << " bound "
                              << box->binding().isBound() << "\n";
            return std::nullopt;
        }
        ui::DataControl* main = std::max_element(boxesOf.begin(), boxesOf.end(),
                                                 [](const auto& a, const auto& b) {
                                                     return a.second < b.second;
                                                 })->first;
        struct Box {
            QString name;
            QString field;
            FieldType type;
            int maxLength;
        };
        std::vector<Box> mainBoxes;
        Recordset* set = main->dataSource().recordset();
        for (auto* box : boxes) {
            const int position = set ? set->fieldIndex(box->binding().field()) : -1;
            if (box->binding().control() == main && position >= 0)
                mainBoxes.push_back({box->objectName(), box->binding().field(),
                                     set->fieldType(position), box->maxLength()});
        }
        std::vector<std::pair<const Box*, QString>> candidates;
        for (const Box& box : mainBoxes) {
            if (isWholeNumberType(box.type))
                candidates.push_back({&box, QStringLiteral("99999999999999")});
            else if (isNumericType(box.type) || box.type == FieldType::Date)
                candidates.push_back({&box, QStringLiteral("1,5,5")});
        }
        for (const Box& box : mainBoxes)
            if (isTextType(box.type) && box.maxLength > 1)
                candidates.push_back({&box, QString(std::min(box.maxLength, 256), 'x')});
        const QString databaseName = main->databaseName();
        const QString mainName = main->objectName();
        for (const auto& [box, value] : candidates) {
            window = reopen();
            type({box->name, box->field, value});
            if (window->child<ui::BoundTextBox>(box->name)->text() != value)
                continue;
            const Status stored = window->dataControl(mainName)->dataSource().storePendingEdit();
            if (!stored && (stored.number() == ErrConversion || stored.number() == ErrTextTooLong))
                return Typing{box->name, box->field, value, false, databaseName, mainName};
        }
        // No box refuses a value: a valid one, refused because the file is held.
        if (!mainBoxes.empty())
            return Typing{mainBoxes.front().name, mainBoxes.front().field, QStringLiteral("7"),
                          true, databaseName, mainName};
        return std::nullopt;
    }

    // The commands the window offers with the typing in its box.
    std::vector<Command> commands(const Typing& typing) {
        ui::Window* window = reopen();
        type(typing);
        std::vector<Command> found;
        QMainWindow* form = window->form();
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
            found.push_back({Command::Kind::Button,
                             control ? control->objectName() + QLatin1Char('.') +
                                           button->objectName()
                                     : button->objectName(),
                             button->text(),
                             control && control->objectName() != typing.mainControl});
        }
        for (ui::DataGrid* grid : form->findChildren<ui::DataGrid*>()) {
            if (!grid->isVisibleTo(form) || !grid->isEnabled() || !grid->model())
                continue;
            const bool other = grid->property("dataSource").toString() != typing.mainControl;
            if (grid->model()->rowCount() > 1)
                found.push_back({Command::Kind::GridRow, grid->objectName(), QString(), other});
            if (grid->horizontalHeader()->isVisible())
                found.push_back({Command::Kind::GridHeader, grid->objectName(), QString(), other});
        }
        found.push_back({Command::Kind::CloseBox, QString(), QStringLiteral("close box")});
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
        ui::Window* window = reopen();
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
        if (!perform(*window, command))
            return {QStringLiteral("not found again")};
        m_harness.settle();
        QStringList faults;
        if (holder) {
            holder->send('e');
            holder.reset();
        }
        faults << tableChanges(before, folderTables());
        judge(*window, typing, command, &faults);
        resetWindows();
        return faults;
    }

    const QString& window() const { return m_window; }

private:
    // Types the value over the box's text, as a user who selects it all first.
    void type(const Typing& typing) {
        m_harness.focus(typing.box);
        if (auto* box = m_harness.find<ui::BoundTextBox>(typing.box))
            box->selectAll();
        m_harness.type(typing.box, typing.value);
    }

    void resetWindows() {
        m_harness.registry().reset();
        m_harness.settle();
    }

    // A window a command opened: the user leaves it by its close box.
    void follow(ui::Window& shown) {
        m_seam.shown.push_back({Shown::Kind::Window, shown.name(), shown.name()});
        if (m_ended)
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
                dropAnswered = dropAnswered ||
                               (!entry.inFollowed && entry.answer == ui::NoticeAnswer::Yes);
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
                entry.kind == Shown::Kind::Input || entry.kind == Shown::Kind::File ||
                (entry.kind == Shown::Kind::Notice && entry.buttons != ui::NoticeButtons::Ok &&
                 !entry.text.contains(kDropQuestion));
            bool allowed = false;
            for (const Answer* answer : m_seam.answers)
                allowed = allowed || entry.text.contains(QString::fromUtf8(answer->question));
            if (asks && !allowed)
                *faults << QStringLiteral("asked before refusing: ") + entry.title +
                               QStringLiteral(": ") + entry.text;
        }
        if (!dropAnswered) {
            auto* box = window.isLoaded() ? window.child<ui::BoundTextBox>(typing.box) : nullptr;
            if (!box)
                *faults << QStringLiteral("window gone without asking");
            else if (box->text() != typing.value)
                *faults << QStringLiteral("typing gone: box shows \"%1\"").arg(box->text());
        }
        if (!faults->isEmpty()) {
            QStringList seen;
            for (const Shown& entry : shown)
                seen << QStringLiteral("[%1] %2 | %3")
                            .arg(int(entry.kind))
                            .arg(entry.title, entry.text.left(160));
            *faults << QStringLiteral("shown: ") + seen.join(QStringLiteral(" // "));
        }
    }

    QString m_window;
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
    for (const Command& command : sweep.commands(*typing)) {
        const QStringList faults = sweep.run(*typing, command);
        const Pending* pending = findRow(kPendingFixes, GetParam(), command.key());
        const QString name = command.key() + QStringLiteral(" \"") + command.label +
                             QStringLiteral("\"");
        std::cout << (faults.isEmpty() ? "  ok   " : "  FAIL ") << name.toStdString() << "\n";
        if (pending) {
            EXPECT_FALSE(faults.isEmpty())
                << name.toStdString() << " now behaves: take it off the pending fixes";
            continue;
        }
        EXPECT_TRUE(faults.isEmpty())
            << name.toStdString() << "\n  " << faults.join(QStringLiteral("\n  ")).toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Program, EveryCommand, ::testing::ValuesIn(programWindowNames()),
                         [](const ::testing::TestParamInfo<QString>& info) {
                             return info.param.toStdString();
                         });

} // namespace
} // namespace vantor::test
