#include "DemoRows.h"
#include "OtherProcess.h"
#include "RawSql.h"
#include "WindowHarness.h"

#include "SweepTables.h"

#include "ProgramWindows.h"

#include "core/ProgramValues.h"
#include "db/Connection.h"
#include "db/Schema.h"
#include "ui/BoundControls.h"
#include "ui/DataControl.h"
#include "ui/DataGrid.h"
#include "ui/PrintModal.h"
#include "ui/Window.h"
#include "ui/WindowRegistry.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QProgressBar>
#include <QRegularExpression>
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
#include <vector>

inline void PrintTo(const QString& text, std::ostream* os) {
    *os << text.toStdString();
}

namespace vantor::test {
namespace {

using namespace sweep;

// Every command a window offers, run once each from the same state: a value its field cannot
// hold typed into one box of the window's main data source (or, where no box admits such a
// value, a valid value while another program holds the file in a write transaction). After
// each command nothing of the data folder has changed, the typing is still in its box (or the
// user was asked whether to drop it and answered), and exactly one message told the failure
// with the layer's text, which names the field; no message blamed a lock, an unknown error or
// the repair tool for a value the field cannot hold, and nothing was asked before it.

const QString kDropQuestion =
    QStringLiteral("A beírt adat nem menthető! Bezárja az ablakot mentés nélkül?");
// Where an exit leaves without saving: whether to leave without the typing.
const QString kLeaveQuestion =
    QStringLiteral("A beírt adat nem lesz mentve! Bezárja az ablakot mentés nélkül?");
// Either of the frame's questions before the typing is left behind.
bool leaveQuestion(const QString& text) {
    return text.contains(kDropQuestion) || text.contains(kLeaveQuestion);
}

// A command of a window: what the user does, by the object it is done to.
struct Command {
    enum class Kind {
        Action,
        Button,
        GridRow,
        GridHeader,
        GridDoubleClick,
        Pick,
        Label,
        SearchBox,
        CloseBox
    };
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
        case Kind::GridDoubleClick:
            return object + QStringLiteral(":dupla");
        case Kind::CloseBox:
            return QStringLiteral("closeBox");
        default:
            return object;
        }
    }
};


// Everything the program showed during one command, in order.
struct Shown {
    // A refusal is no dialog: the held file refused one attempt to write it.
    enum class Kind { Notice, Input, File, Window, PrintPage, Refusal };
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
    int beeps = 0; // during the command
    void beep() override {
        ++beeps;
        ScriptedSeam::beep();
    }
    bool printText(const QString& text, ui::PageOrientation orientation) override {
        printed(QStringLiteral("text: ") + text.left(60));
        return ScriptedSeam::printText(text, orientation);
    }
    bool printReport(const ui::Report& report, ui::PageOrientation orientation) override {
        printed(QStringLiteral("report"));
        return ScriptedSeam::printReport(report, orientation);
    }
    bool printPage(const QPicture& page, ui::PageOrientation orientation) override {
        printed(QStringLiteral("page"));
        return ScriptedSeam::printPage(page, orientation);
    }
    bool openUrl(const QUrl& url) override {
        shown.push_back({Shown::Kind::Window, QStringLiteral("browser ") + url.toString()});
        shown.back().inFollowed = following;
        return true;
    }
    void printed(const QString& what) {
        shown.push_back({Shown::Kind::PrintPage, what});
        shown.back().inFollowed = following;
    }

protected:
    ui::NoticeAnswer presentNotice(const ui::Notice& notice) override {
        Shown entry(Shown::Kind::Notice, notice.text, notice.title, notice.buttons);
        entry.answer = choose(notice);
        const bool asks = notice.buttons != ui::NoticeButtons::Ok && !following &&
                          !leaveQuestion(notice.text);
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
            return leaveQuestion(notice.text) && !following ? ui::NoticeAnswer::No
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
// The entry log rows are allowed as often as the window was entered again (after a window the
// command opened).
std::vector<TableChange> changedTables(const std::map<QString, QStringList>& before,
                                       const std::map<QString, QStringList>& after, int entries) {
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
            int entered = 0;
            for (const QString& row : added) {
                bool entry = false;
                for (const char* action : kEntryLogActions)
                    entry = entry || row.contains(QString::fromUtf8(action));
                if (!entry || ++entered > entries)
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

// What the user sees of a window's controls: the text of each bound box and whether each
// control and action is enabled (and each progress bar shown).
struct ControlState {
    std::map<QString, QString> values;
    // What differs in the other state, a line each.
    QStringList differences(const ControlState& after) const {
        QStringList found;
        for (const auto& [name, value] : values) {
            const auto now = after.values.find(name);
            const QString shown =
                now == after.values.end() ? QStringLiteral("<gone>") : now->second;
            if (shown != value)
                found << QStringLiteral("%1 was \"%2\", is \"%3\"").arg(name, value, shown);
        }
        if (found.isEmpty())
            return {};
        return {QStringLiteral("the window is not as before the command: ") +
                found.join(QStringLiteral("; "))};
    }
};

ControlState controlState(ui::Window& window) {
    ControlState state;
    QMainWindow* form = window.form();
    for (QWidget* widget : form->findChildren<QWidget*>()) {
        const QString name = widget->objectName();
        if (name.isEmpty() || name.startsWith(QLatin1String("qt_")))
            continue;
        state.values[name + QStringLiteral(" enabled")] =
            widget->isEnabled() ? QStringLiteral("yes") : QStringLiteral("no");
        if (auto* bar = qobject_cast<QProgressBar*>(widget))
            state.values[name + QStringLiteral(" shown")] =
                bar->isVisibleTo(form) ? QStringLiteral("yes") : QStringLiteral("no");
        if (!dynamic_cast<ui::DataBindable*>(widget))
            continue;
        QString text;
        if (auto* line = qobject_cast<QLineEdit*>(widget))
            text = line->text();
        else if (auto* label = qobject_cast<QLabel*>(widget))
            text = label->text();
        else if (auto* check = qobject_cast<QCheckBox*>(widget))
            text = QString::number(check->checkState());
        else if (auto* combo = qobject_cast<QComboBox*>(widget))
            text = combo->currentText();
        else if (auto* date = qobject_cast<QDateTimeEdit*>(widget))
            text = date->text();
        state.values[name] = text;
    }
    for (QAction* action : form->findChildren<QAction*>())
        if (!action->objectName().isEmpty() &&
            !action->objectName().startsWith(QLatin1String("qt_")))
            state.values[action->objectName() + QStringLiteral(" enabled")] =
                action->isEnabled() ? QStringLiteral("yes") : QStringLiteral("no");
    return state;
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
    bool main = true; // typed into the window's main data source (the one with the most boxes)
};


// The delete of the typed row that a command of the window is, for typing in that data source.
const TypedRowDelete* typedRowDelete(const QString& window, const QString& command,
                                     const Typing& typing) {
    for (const TypedRowDelete& row : kDeletesTypedRow)
        if (QString::fromUtf8(row.window) == window && QString::fromUtf8(row.command) == command &&
            (*row.source ? QString::fromUtf8(row.source) == typing.mainControl : typing.main))
            return &row;
    return nullptr;
}

class Sweep {
public:
    explicit Sweep(const QString& window) : m_window(window) {
        registerProgramWindows();
        // A held file refuses a store at once, not after the user's five seconds.
        db::setBusyTimeout(100);
        loadDemoRows();
        const Route* route = routeOf(window);
        if (route && *route->warehouseFile) {
            m_harness.folder().copyFixture(QString::fromUtf8(route->warehouseFile));
            m_warehouse = true;
        }
        if (route && *route->seedSql)
            execRaw(QString::fromUtf8(route->seedDatabase), QString::fromUtf8(route->seedSql));
        for (const QString& name : QDir::current().entryList(QDir::Files))
            QFile::copy(name, m_snapshot.filePath(name));
    }
    ~Sweep() {
        db::setBusyTimeout(m_busyTimeout);
        programValues().DokmarPath.clear();
    }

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
        if (m_warehouse)
            programValues().DokmarPath = QDir::currentPath();
        const Route* route = routeOf(m_window);
        bool reached = false;
        if (!route || !*route->caller) {
            ui::Window* window = m_harness.open(m_window);
            if (window && route && *route->prepare) {
                perform(*window,
                        {Command::Kind::Action, QString::fromUtf8(route->prepare), {}});
                m_harness.settle();
            }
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

    // For each data source the user can type into (its bound boxes, its editable grids), the
    // one with the most boxes first: a box that refuses a typed value, or else a valid value
    // refused because the file is held. Empty when the window shows no box to type into.
    std::vector<Typing> findTypings() {
        struct Box {
            QString name;
            QString field;
            FieldType type;
            int maxLength; // the characters the box or the grid column lets in
            int column;    // the grid column, -1 for a box
        };
        struct Source {
            QString name;
            QString databaseName;
            std::vector<Box> boxes;
        };
        std::vector<Source> sources;
        m_reached = inWindow([&](ui::Window& window) {
            QMainWindow* form = window.form();
            std::map<ui::DataControl*, Source> found;
            for (auto* box : form->findChildren<ui::BoundTextBox*>()) {
                ui::DataControl* control = box->binding().control();
                Recordset* set = control ? control->dataSource().recordset() : nullptr;
                if (!box->isVisibleTo(form) || !box->isEnabled() || box->isReadOnly() || !set ||
                    box->objectName().isEmpty())
                    continue;
                const int position = set->fieldIndex(box->binding().field());
                if (position >= 0)
                    found[control].boxes.push_back({box->objectName(), box->binding().field(),
                                                    set->fieldType(position), box->maxLength(),
                                                    -1});
            }
            for (auto* grid : form->findChildren<ui::DataGrid*>()) {
                if (!grid->isVisibleTo(form) || !grid->isEnabled() ||
                    grid->editTriggers() == QAbstractItemView::NoEditTriggers)
                    continue;
                ui::DataControl* control =
                    window.dataControl(grid->property("dataSource").toString());
                Recordset* set = control ? control->dataSource().recordset() : nullptr;
                if (!set)
                    continue;
                const QStringList specs = grid->columnSpecs();
                for (int column = 0; column < specs.size(); ++column) {
                    // "Caption|DataField|WidthTwips|editable|limit|..."
                    const QStringList parts = specs[column].split(QLatin1Char('|'));
                    const int position = set->fieldIndex(grid->dataField(column));
                    if (parts.value(3) != QLatin1String("1") || position < 0)
                        continue;
                    const int limit = parts.value(4).toInt();
                    found[control].boxes.push_back({grid->objectName(), grid->dataField(column),
                                                    set->fieldType(position),
                                                    limit > 0 ? limit : 256, column});
                }
            }
            for (auto& [control, source] : found) {
                source.name = control->objectName();
                // The file's name in the data folder (a sibling product's file is given with
                // its folder).
                source.databaseName = QFileInfo(QString(control->databaseName())
                                                    .replace(QLatin1Char('\\'), QLatin1Char('/')))
                                          .fileName();
                sources.push_back(std::move(source));
            }
        });
        // The main source is the one with the most boxes (grid columns count after them).
        const auto weight = [](const Source& source) {
            const auto boxes = std::count_if(source.boxes.begin(), source.boxes.end(),
                                             [](const Box& box) { return box.column < 0; });
            return std::make_pair(boxes, source.boxes.size());
        };
        std::stable_sort(sources.begin(), sources.end(),
                         [&](const Source& a, const Source& b) { return weight(a) > weight(b); });
        std::vector<Typing> typings;
        for (const Source& source : sources)
            if (!source.boxes.empty()) {
                typings.push_back(findTyping(source.name, source.databaseName, source.boxes));
                // The main typing: the first that found a row to type into.
                typings.back().main =
                    !typings.back().value.isEmpty() &&
                    std::none_of(typings.begin(), typings.end() - 1,
                                 [](const Typing& typing) { return typing.main; });
            }
        return typings;
    }

    bool reached() const { return m_reached; }

    // A box of the data source that refuses a typed value; else a valid value in its first box,
    // refused because the file is held.
    template <class Box>
    Typing findTyping(const QString& sourceName, const QString& databaseName,
                      const std::vector<Box>& boxes) {
        // A number beyond a whole-number column, a malformed decimal or date, a text longer
        // than its column (a comma past a grid column's limit), in that order.
        std::vector<std::pair<const Box*, QString>> candidates;
        for (const Box& box : boxes) {
            if (isWholeNumberType(box.type))
                candidates.push_back({&box, QStringLiteral("99999999999999")});
            else if (isNumericType(box.type) || box.type == FieldType::Date)
                candidates.push_back({&box, QStringLiteral("1,5,5")});
        }
        for (const Box& box : boxes) {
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
                    databaseName, sourceName,
                    box->column,  box->column >= 0 && value.size() > box->maxLength};
                type(typing);
                if (shownTyping(window, typing) != value)
                    return;
                if (auto* grid = window.child<ui::DataGrid>(box->name); grid && box->column >= 0)
                    grid->setFocus(); // the cell's editor hands its text to the row
                m_harness.settle();
                const Status stored =
                    window.dataControl(sourceName)->dataSource().storePendingEdit();
                if (!stored &&
                    (stored.number() == ErrConversion || stored.number() == ErrTextTooLong))
                    refused = typing;
            });
            if (refused)
                return *refused;
        }
        const Typing held{boxes.front().name, boxes.front().field, QStringLiteral("7"), true,
                          databaseName,       sourceName,          boxes.front().column};
        bool shows = false;
        inWindow([&](ui::Window& window) {
            type(held);
            shows = shownTyping(window, held) == held.value;
        });
        if (!shows)
            return Typing{held.box, held.field, {}, false, databaseName, sourceName};
        return held;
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
            for (ui::DataGrid* grid : form->findChildren<ui::DataGrid*>())
                if (grid->isVisibleTo(form) && grid->isEnabled() && grid->model() &&
                    grid->model()->rowCount() > 0)
                    found.push_back(
                        {Command::Kind::GridDoubleClick, grid->objectName(), {}, false});
            // Search boxes and pick lists: the plain boxes and lists the window fills itself.
            for (QWidget* widget : form->findChildren<QWidget*>()) {
                if (!isPlainInput(form, widget))
                    continue;
                if (auto* list = qobject_cast<QComboBox*>(widget); list && list->count() > 1)
                    found.push_back({Command::Kind::Pick, list->objectName(), {}});
                else if (auto* box = qobject_cast<QLineEdit*>(widget); box && !box->isReadOnly())
                    found.push_back({Command::Kind::SearchBox, box->objectName(), {}});
            }
            found.push_back({Command::Kind::CloseBox, QString(), QStringLiteral("close box")});
        });
        // The labels are probed once a window, with its first typing.
        if (!m_labelsProbed) {
            m_labels = clickableLabels(typing);
            m_labelsProbed = true;
        }
        for (const QString& label : m_labels)
            found.push_back({Command::Kind::Label, label, {}});
        return found;
    }

    // A box or list the user can type into or pick from that no field is bound to.
    static bool isPlainInput(QMainWindow* form, QWidget* widget) {
        if (widget->objectName().isEmpty() ||
            widget->objectName().startsWith(QLatin1String("qt_")) ||
            dynamic_cast<ui::DataBindable*>(widget) || !widget->isVisibleTo(form) ||
            !widget->isEnabled())
            return false;
        for (QWidget* parent = widget->parentWidget(); parent && parent != form;
             parent = parent->parentWidget())
            if (qobject_cast<QAbstractItemView*>(parent) || qobject_cast<QComboBox*>(parent) ||
                qobject_cast<QAbstractSpinBox*>(parent))
                return false;
        return qobject_cast<QComboBox*>(widget) || qobject_cast<QLineEdit*>(widget);
    }

    // The labels that answer a click: each label is clicked in turn with the typing in its box,
    // and one that shows anything, changes the window or closes it is a command.
    QStringList clickableLabels(const Typing& typing) {
        QStringList clickable;
        QStringList labels;
        inWindow([&](ui::Window& window) {
            for (QLabel* label : window.form()->findChildren<QLabel*>())
                if (!label->objectName().isEmpty() && label->isVisibleTo(window.form()) &&
                    label->isEnabled() && !label->objectName().startsWith(QLatin1String("qt_")))
                    labels << label->objectName();
        });
        for (int next = 0; next < labels.size();) {
            inWindow([&](ui::Window& window) {
                type(typing);
                for (; next < labels.size(); ++next) {
                    auto* label = window.child<QLabel>(labels[next]);
                    if (!label)
                        continue;
                    const ControlState before = controlState(window);
                    m_seam.shown.clear();
                    QTest::mouseClick(label, Qt::LeftButton);
                    m_harness.settle();
                    if (!m_seam.shown.empty() || !window.isLoaded() ||
                        !before.differences(controlState(window)).isEmpty()) {
                        clickable << labels[next++];
                        return;
                    }
                }
            });
        }
        return clickable;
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
                self.send('d');
            });
        }
        // The file is let go at its first refused write: what the command writes after that
        // lands, and the comparison of the folder sees it.
        const auto release = [&holder] {
            if (holder) {
                holder->send('e');
                holder->receive();
                holder.reset();
            }
        };
        const auto refusals = db::setBusyRefusalListener([&](const QString& path) {
            if (QFileInfo(path).fileName().compare(typing.databaseName, Qt::CaseInsensitive))
                return;
            m_seam.shown.push_back({Shown::Kind::Refusal, QFileInfo(path).fileName()});
            release();
        });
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
            const ControlState state = controlState(window);
            m_seam.shown.clear();
            m_seam.beeps = 0;
            m_handedBack = false;
            if (!perform(window, command)) {
                faults << QStringLiteral("not found again");
                return;
            }
            m_harness.settle();
            release();
            if (!window.isLoaded() ||
                std::any_of(m_seam.shown.begin(), m_seam.shown.end(), [](const Shown& entry) {
                    return !entry.inFollowed && leaveQuestion(entry.text);
                }))
                m_exits.insert(command.key());
            const int entries = static_cast<int>(
                std::count_if(m_seam.shown.begin(), m_seam.shown.end(), [](const Shown& entry) {
                    return entry.kind == Shown::Kind::Window && !entry.inFollowed;
                }));
            if (typedDelete) {
                judgeDelete(window, typing, *typedDelete, deleteAnswer, typedRowId, typedTables,
                            changedTables(before, folderTables(), entries), &faults);
                m_seam.deleteAnswer.reset();
            } else {
                judge(window, typing, command, state,
                      changedTables(before, folderTables(), entries), &faults);
            }
            // The window is left as found: the typing dropped, so that leaving it writes nothing.
            if (window.isLoaded())
                if (auto* control = window.dataControl(typing.mainControl))
                    control->dataSource().dropPendingEdit();
        });
        m_seedSql.clear();
        db::setBusyRefusalListener(refusals);
        if (!reached)
            faults << QStringLiteral("window not reached");
        resetWindows();
        return faults;
    }

    const QString& window() const { return m_window; }

    // The commands of the runs so far that left the window or asked whether to drop the typing.
    bool isExit(const Command& command) const {
        static const QRegularExpression leaves(
            QStringLiteral("kil[eé]p|vissza|mégse|megse|exit|bezár"),
            QRegularExpression::CaseInsensitiveOption);
        return m_exits.count(command.key()) > 0 || command.kind == Command::Kind::CloseBox ||
               leaves.match(command.object + QLatin1Char(' ') + command.label).hasMatch();
    }

    // The typing's box with a valid value that its store takes; nullopt when none is found.
    std::optional<Typing> validTyping(const Typing& typing) {
        for (const QString& value :
             {QStringLiteral("7531"), QStringLiteral("75"), QStringLiteral("2026.03.02.")}) {
            Typing valid = typing;
            valid.value = value;
            valid.heldFile = false;
            valid.pastKeyLimit = false;
            bool stored = false;
            inWindow([&](ui::Window& window) {
                type(valid);
                if (shownTyping(window, valid) != value)
                    return;
                if (auto* grid = window.child<ui::DataGrid>(valid.box); grid && valid.column >= 0)
                    grid->setFocus();
                m_harness.settle();
                stored = static_cast<bool>(
                    window.dataControl(valid.mainControl)->dataSource().storePendingEdit());
            });
            if (stored)
                return valid;
        }
        return std::nullopt;
    }

    // An exit with valid typing: the window goes with the typing stored, or (where it is meant
    // to leave without saving) after "Igen" to leaving without it; no message says the typing
    // cannot be stored, and only the exit's own questions are asked.
    QStringList runValid(const Typing& valid, const Command& command) {
        QStringList faults;
        const bool reached = inWindow([&](ui::Window& window) {
            type(valid);
            m_seam.answers.clear();
            static const Answer leave = {"*", "*", "A beírt adat nem lesz mentve!",
                                         ui::NoticeAnswer::Yes, "leaves without saving, as asked"};
            m_seam.answers.push_back(&leave);
            for (const Answer& answer : kExitQuestions)
                if (QString::fromUtf8(answer.window) == m_window)
                    m_seam.answers.push_back(&answer);
            for (const Answer& answer : kAnswers)
                if (QString::fromUtf8(answer.window) == m_window &&
                    QString::fromUtf8(answer.command) == command.key())
                    m_seam.answers.insert(m_seam.answers.begin(), &answer);
            const auto before = folderTables();
            m_seam.shown.clear();
            if (!perform(window, command)) {
                faults << QStringLiteral("not found again");
                return;
            }
            m_harness.settle();
            const bool leaves = findRow(kLeavesWithoutSaving, m_window, command.key());
            bool leftWithout = false;
            for (const Shown& entry : m_seam.shown) {
                if (entry.inFollowed || entry.kind != Shown::Kind::Notice)
                    continue;
                if (entry.text.contains(kDropQuestion) ||
                    entry.text.contains(QStringLiteral("nem menthető")))
                    faults << QStringLiteral("says the typing cannot be stored: ") + entry.text;
                else if (entry.text.contains(kLeaveQuestion)) {
                    leftWithout = entry.answer == ui::NoticeAnswer::Yes;
                    if (!leaves)
                        faults << QStringLiteral("asks to leave without the typing");
                } else if (entry.buttons != ui::NoticeButtons::Ok) {
                    bool known = false;
                    for (const Answer* answer : m_seam.answers)
                        known = known || entry.text.contains(QString::fromUtf8(answer->question));
                    if (!known)
                        faults << QStringLiteral("asks: ") + entry.title + QStringLiteral(": ") +
                                      entry.text;
                }
            }
            if (!window.isLoaded() && !leftWithout) {
                // The typed value in a row of its file, as a text or a number (a date as its
                // day number).
                QStringList storedAs = {valid.value, valid.value + QStringLiteral(".0")};
                if (valid.value == QStringLiteral("2026.03.02."))
                    storedAs << QStringLiteral("46083") << QStringLiteral("46083.0");
                bool stored = false;
                for (const TableChange& change :
                     changedTables(before, folderTables(), static_cast<int>(m_seam.shown.size())))
                    for (const QString& row : change.added)
                        for (const QString& field : row.split(QLatin1Char('|')))
                            stored = stored || (!change.fileName().compare(valid.databaseName,
                                                                           Qt::CaseInsensitive) &&
                                                storedAs.contains(field));
                if (!stored)
                    faults << QStringLiteral("left without storing the typing");
            }
            if (leaves && !leftWithout && window.isLoaded() &&
                command.kind == Command::Kind::CloseBox)
                faults << QStringLiteral("stays without asking to leave without the typing");
            if (!faults.isEmpty())
                faults << shownSummary();
        });
        if (!reached)
            faults << QStringLiteral("window not reached");
        resetWindows();
        return faults;
    }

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
        // The window a command opened hands back once, as the user who picks in it; then it
        // is left by its close box.
        for (const HandBack& back : kHandBacks)
            if (QString::fromUtf8(back.window) == shown.name() && !m_handedBack &&
                shown.name() != m_window) {
                m_handedBack = true;
                perform(shown, {back.button ? Command::Kind::Button : Command::Kind::Action,
                                QString::fromUtf8(back.command),
                                {}});
                m_harness.settle();
            }
        if (shown.isLoaded())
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
        case Command::Kind::GridRow:
        case Command::Kind::GridDoubleClick: {
            auto* grid = window.child<ui::DataGrid>(command.object);
            if (!grid)
                return false;
            // A click moves to another row; a double click is on the current one.
            const bool twice = command.kind == Command::Kind::GridDoubleClick;
            const int current = grid->currentIndex().row();
            const int row = twice ? std::max(current, 0) : (current == 0 ? 1 : 0);
            const QModelIndex index = grid->model()->index(row, 0);
            grid->scrollTo(index);
            const QPoint at = grid->visualRect(index).center();
            if (twice)
                QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
            else
                QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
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
        case Command::Kind::Pick: {
            auto* list = window.child<QComboBox>(command.object);
            if (!list)
                return false;
            list->setFocus();
            QTest::keyClick(list,
                            list->currentIndex() + 1 < list->count() ? Qt::Key_Down : Qt::Key_Up);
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

    // Whether the command is a row of the exceptions, or only opens help beside the typing.
    bool actsWithoutTyping(const Command& command) const {
        const std::vector<Shown>& shown = m_seam.shown;
        bool excepted = command.movesOtherSource;
        for (const Shown& entry : shown)
            excepted = excepted || (entry.kind == Shown::Kind::Window &&
                                    findRow(kActsWithoutTyping, QStringLiteral("*"),
                                            QStringLiteral("opens ") + entry.text));
        return excepted || findRow(kActsWithoutTyping, m_window, command.key());
    }

    void judge(ui::Window& window, const Typing& typing, const Command& command,
               const ControlState& before, const std::vector<TableChange>& changes,
               QStringList* faults) {
        const std::vector<Shown>& shown = m_seam.shown;
        // Typing in another data source than the window's main one: a command that does not
        // try to store it acts beside it and may write other tables; it only has to keep it.
        const auto* control = window.dataControl(typing.mainControl);
        const QString source = control ? control->recordSource() : QString();
        int told = 0;
        for (const Shown& entry : shown)
            told +=
                entry.kind == Shown::Kind::Refusal ||
                (entry.kind == Shown::Kind::Notice && !leaveQuestion(entry.text) &&
                 entry.text.contains(typing.heldFile ? QStringLiteral("zárolt") : typing.field));
        const bool beside = !typing.main && told == 0;
        for (const TableChange& change : changes)
            if (!beside ||
                source.contains(QRegularExpression(
                    QStringLiteral("\\b") + QRegularExpression::escape(change.tableName()) +
                        QStringLiteral("\\b"),
                    QRegularExpression::CaseInsensitiveOption)))
                *faults << change.text();
        // A click or a pick that shows nothing, writes nothing and leaves the window as it was
        // has no command.
        if (faults->isEmpty() && shown.empty() && m_seam.beeps == 0 && window.isLoaded() &&
            shownTyping(window, typing) == typing.value &&
            before.differences(controlState(window)).isEmpty() &&
            command.kind != Command::Kind::Action && command.kind != Command::Kind::Button &&
            command.kind != Command::Kind::CloseBox)
            return;
        told = 0;
        int firstTold = -1;
        int refusals = 0;
        int firstRefusal = -1;
        bool dropAnswered = false;
        for (int i = 0; i < static_cast<int>(shown.size()); ++i) {
            const Shown& entry = shown[i];
            const QString line = entry.title + QStringLiteral(": ") + entry.text;
            if (entry.kind == Shown::Kind::Refusal && ++refusals == 1)
                firstRefusal = i;
            if (entry.kind != Shown::Kind::Notice)
                continue;
            if (leaveQuestion(entry.text)) {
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
        // Typing in another data source than the window's main one: a command that does not
        // try to store it acts beside it, and only has to keep it.
        const bool excepted = actsWithoutTyping(command) || (beside && faults->isEmpty());
        if (told > 1 || (told == 0 && !excepted))
            *faults << QStringLiteral("failure told %1 times").arg(told);
        // The held file: the typing's store is its one refused write, and nothing came first.
        if (typing.heldFile && (refusals > 1 || (refusals == 0 && !excepted)))
            *faults << QStringLiteral("%1 refused writes of the held file").arg(refusals);
        // Before the refusal nothing is asked, opened or printed; the exceptions may open and
        // print beside the typing, and no command opens or prints after its refusal.
        const int refusedAt = firstRefusal >= 0 ? firstRefusal : firstTold;
        for (int i = 0; i < static_cast<int>(shown.size()); ++i) {
            const Shown& entry = shown[i];
            if (entry.inFollowed || entry.kind == Shown::Kind::Refusal)
                continue;
            const bool early = refusedAt < 0 || i < refusedAt;
            const bool opens =
                entry.kind == Shown::Kind::Window || entry.kind == Shown::Kind::PrintPage;
            bool asks =
                entry.kind == Shown::Kind::Input || entry.kind == Shown::Kind::File ||
                (entry.kind == Shown::Kind::Notice && entry.buttons != ui::NoticeButtons::Ok &&
                 !leaveQuestion(entry.text));
            for (const Answer* answer : m_seam.answers)
                asks = asks && !entry.text.contains(QString::fromUtf8(answer->question));
            if (opens && !excepted)
                *faults << (early ? QStringLiteral("opened before refusing: ")
                                  : QStringLiteral("opened after refusing: ")) +
                               entry.text;
            else if (asks && early && refusedAt >= 0 && typing.main)
                *faults << QStringLiteral("asked before refusing: ") + entry.title +
                               QStringLiteral(": ") + entry.text;
            else if (typing.heldFile && typing.main && firstRefusal >= 0 && i < firstRefusal &&
                     !excepted && entry.kind == Shown::Kind::Notice &&
                     !leaveQuestion(entry.text))
                *faults << QStringLiteral("shown before the refused write: ") + entry.text;
        }
        // A close of the frame that cannot store the typing asks whether to drop it.
        const bool dropAsked = std::any_of(shown.begin(), shown.end(), [](const Shown& entry) {
            return !entry.inFollowed && leaveQuestion(entry.text);
        });
        if (command.kind == Command::Kind::CloseBox && window.isLoaded() && !dropAsked)
            *faults << QStringLiteral("the close box stayed without asking to drop the typing");
        if (!dropAnswered) {
            const QString kept = window.isLoaded() ? shownTyping(window, typing) : QString();
            if (!window.isLoaded())
                *faults << QStringLiteral("window gone without asking");
            else if (kept != typing.value)
                *faults << QStringLiteral("typing gone: box shows \"%1\"").arg(kept);
            else if (!excepted)
                *faults << before.differences(controlState(window));
        }
        if (!faults->isEmpty()) {
            *faults << shownSummary();
        }
    }

    // Everything shown during the command, for the log of a fault.
    QString shownSummary() const {
        const char* const kinds[] = {"message", "input box",  "file dialog",
                                     "window",  "print page", "refused write"};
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
    bool m_warehouse = false;
    bool m_reached = false;
    bool m_handedBack = false; // a window the command opened has handed back
    bool m_labelsProbed = false;
    QStringList m_labels; // the labels that answer a click
    std::set<QString> m_exits;
};

QStringList programWindowNames() {
    registerProgramWindows();
    return ui::WindowRegistry::instance().classNames();
}

class EveryCommand : public ::testing::TestWithParam<QString> {};

TEST_P(EveryCommand, StopsAtTheTypingItCannotStore) {
    Sweep sweep(GetParam());
    const std::vector<Typing> typings = sweep.findTypings();
    const Skip* skip = findSkip(kWindowsWithoutTyping, GetParam());
    if (skip) {
        ASSERT_TRUE(typings.empty()) << typings.front().box.toStdString()
                                     << ": the window is listed as having no box to type into";
        ASSERT_TRUE(sweep.reached() || !skip->opens) << "the window is not reached";
        GTEST_SKIP() << skip->reason;
    }
    ASSERT_TRUE(sweep.reached()) << "the window is not reached";
    ASSERT_FALSE(typings.empty()) << "the window shows no box to type into";
    QStringList keys;
    for (const Typing& typing : typings) {
        if (typing.value.isEmpty()) {
            const Skip* source =
                findSkip(kSourcesWithoutRow, GetParam() + QLatin1Char('.') + typing.mainControl);
            EXPECT_TRUE(source) << typing.mainControl.toStdString() << " ("
                                << typing.box.toStdString() << "): no row to type into";
            continue;
        }
        std::cout << "typing " << typing.value.left(20).toStdString() << " into "
                  << typing.box.toStdString() << " (" << typing.field.toStdString() << " of "
                  << typing.mainControl.toStdString() << ")"
                  << (typing.heldFile ? " with the file held" : "") << "\n";
        // A grid's keys stop every character at its column's length, a comma and a point too.
        if (typing.pastKeyLimit) {
            keys << QStringLiteral("keys");
            ADD_FAILURE() << typing.box.toStdString()
                          << ": the cell takes more characters than its column holds";
        }
        for (const Command& command : sweep.commands(typing)) {
            keys << command.key();
            QStringList faults;
            if (const TypedRowDelete* typedDelete =
                    typedRowDelete(GetParam(), command.key(), typing))
                faults = sweep.run(typing, command, typedDelete, ui::NoticeAnswer::No) +
                         sweep.run(typing, command, typedDelete, ui::NoticeAnswer::Yes);
            else
                faults = sweep.run(typing, command);
            const QString name =
                command.key() + QStringLiteral(" \"") + command.label + QStringLiteral("\"");
            std::cout << (faults.isEmpty() ? "  ok   " : "  FAIL ") << name.toStdString() << "\n";
            EXPECT_TRUE(faults.isEmpty())
                << typing.mainControl.toStdString() << ": " << name.toStdString() << "\n  "
                << faults.join(QStringLiteral("\n  ")).toStdString();
        }
    }
    // The exits once more with valid typing in the main data source's box (a delete of the
    // typed row leaves without it, as the user asked).
    const auto main = std::find_if(typings.begin(), typings.end(),
                                   [](const Typing& typing) { return typing.main; });
    if (main != typings.end()) {
        const Typing& first = *main;
        const std::optional<Typing> valid = sweep.validTyping(first);
        EXPECT_TRUE(valid) << first.box.toStdString() << ": no valid value is stored";
        for (const Command& command : valid ? sweep.commands(*valid) : std::vector<Command>()) {
            if (!sweep.isExit(command) || findRow(kDeletesTypedRow, GetParam(), command.key()))
                continue;
            const QStringList faults = sweep.runValid(*valid, command);
            const QString name = QStringLiteral("valid typing, ") + command.key();
            std::cout << (faults.isEmpty() ? "  ok   " : "  FAIL ") << name.toStdString() << "\n";
            EXPECT_TRUE(faults.isEmpty()) << name.toStdString() << "\n  "
                                          << faults.join(QStringLiteral("\n  ")).toStdString();
        }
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
    for (const Exception& row : kLeavesWithoutSaving)
        offered(row.window, row.command);
}

INSTANTIATE_TEST_SUITE_P(Program, EveryCommand, ::testing::ValuesIn(programWindowNames()),
                         [](const ::testing::TestParamInfo<QString>& info) {
                             return info.param.toStdString();
                         });

} // namespace
} // namespace vantor::test
