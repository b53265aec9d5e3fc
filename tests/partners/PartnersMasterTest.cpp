/*
 * Drives the partners' window through creating, editing, deleting, sorting and searching partners,
 * picking a country, and the ways out of it. The tests fill the tables by raw SQL, open the
 * window, act through its menu items, buttons and boxes, and read the files again to see what was
 * stored. Questions and notices appear inside the triggering call, so their answers are queued on
 * the seam beforehand, in the order they will be needed. The exits differ in what they delete
 * after a Yes: Kilepes removes partners whose name is the empty text, megse those with a Null name
 * too. Several tests hold a row or the file, or rename the table, to make a store or a read fail.
 */
#include "BeraktarozokFormX.h"
#include "PartnersTestSupport.h"

#include "db/Connection.h"
#include "recordset/RowLock.h"
#include "ui/BoundControls.h"
#include "ui/DataControl.h"
#include "ui/DataGrid.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QProgressBar>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace vantor::partners {
namespace {

using test::currentText;
using test::execRaw;
using test::setOf;
using ui::NoticeAnswer;

// The helpers names(), keys() and nullNames() read the stored table, while current() reads the row
// the window stands on. A test can therefore tell typing that is only on the screen from typing
// that was saved.
class PartnersMasterTest : public ::testing::Test {
protected:
    PartnersMasterTest() { resetProgramValues(); }

    // Partners in stored order: key and name (nullopt: Null).
    void addPartners(const std::vector<std::pair<int, std::optional<QString>>>& partners) {
        // One statement for each partner keeps the stored order equal to the order of the vector.
        // An engaged optional holding QString() is stored as the empty text, not as Null, and the
        // two are treated differently by the exits. Names are put between quotes as they are, so
        // they must not contain an apostrophe.
        for (const auto& [key, name] : partners) {
            const QString nameSql =
                name ? QLatin1Char('\'') + *name + QLatin1Char('\'') : QStringLiteral("NULL");
            execRaw("Vantor.nlb",
                    QStringLiteral("INSERT INTO beraktar (BerNev, recordID) VALUES (%1, %2);")
                        .arg(nameSql)
                        .arg(key));
        }
    }
    void addCountries() {
        // The order matters to the country test: Magyarország is the first row, and Németország is
        // the third, at grid row 2.
        execRaw("Vantor.nlb", "INSERT INTO Orszagjel VALUES ('H', 'Magyarország'), "
                              "('A', 'Ausztria'), ('D', 'Németország');");
    }
    BeraktarozokFormX& open() { return h.open<BeraktarozokFormX>(); }
    QStringList names() { return h.column("Vantor.nlb", "beraktar", "BerNev"); }
    QStringList keys() { return h.column("Vantor.nlb", "beraktar", "recordID"); }
    // Counts on the name being the first column of beraktar. It is needed beside names() because
    // only isNull() on the value separates Null from the empty text.
    int nullNames() {
        int count = 0;
        for (const auto& row : h.rows("Vantor.nlb", "beraktar"))
            count += row[0].isNull() ? 1 : 0;
        return count;
    }
    QString current(ui::Window& window, const char* field) {
        return currentText(window, "Beraktarozok", QString::fromUtf8(field));
    }

    vantor::test::WindowHarness h;
};

TEST_F(PartnersMasterTest, NewPartnerTakesTheHighestKeyPlusOneAndLogsPositionsTwoToSix) {
    struct Case {
        const char* name;
        std::vector<std::pair<int, std::optional<QString>>> partners;
        bool sortByName;
        QString key;
    };
    // The key comes from the highest one in the table, not from the last row or the row count.
    // Sorted by name the keys run 7, 1, 2, so the last row plus one would give 3 and the count
    // plus one 4, while 8 is expected. In the empty table the window first stores a row with key
    // 1, which makes the new partner 2.
    const Case cases[] = {
        {"empty table (the creation row takes 1)", {}, false, "2"},
        {"keys 1, 2, 7 in stored order", {{1, "B"}, {2, "C"}, {7, "A"}}, false, "8"},
        {"sorted by name with key 2 last", {{1, "B"}, {2, "C"}, {7, "A"}}, true, "8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        vantor::test::WindowHarness local;
        resetProgramValues();
        // A level other than the reset one would go unnoticed if it were not logged; the value 3
        // must come back at position 6 of the log row below.
        programValues().PermissionLevel = 3;
        for (const auto& [key, name] : c.partners)
            execRaw("Vantor.nlb", QStringLiteral("INSERT INTO beraktar (BerNev, recordID) "
                                                 "VALUES ('%1', %2);")
                                      .arg(*name)
                                      .arg(key));
        auto& window = local.open<BeraktarozokFormX>();
        if (c.sortByName) {
            // One click on the header of column 0 sorts by name ascending, and the first partner
            // in that order becomes current.
            emit local.find<ui::DataGrid>("DBGrid1")->headerClicked(0);
            EXPECT_EQ(current(window, "BerNev"), "A");
        }
        local.trigger("UjAdat");
        EXPECT_EQ(current(window, "recordID"), c.key);
        EXPECT_TRUE(setOf(window, "Beraktarozok")->hasCurrentRow());
        // The value is fetched from the field itself, because a displayed text would look the same
        // for Null and for the empty text.
        Value name;
        setOf(window, "Beraktarozok")->field(QStringLiteral("BerNev"), &name);
        EXPECT_TRUE(name.isNull()) << "the new partner's name is not set";
        EXPECT_EQ(window.form()->focusWidget(), local.widget("Text2"));

        // UjAdat writes exactly one row to the log: position 4 holds the text, 6 the permission
        // level, 2, 3 and 5 some value, and the others stay Null.
        const auto log = local.rows("Regiszt.nlb", "Regisztrálás");
        ASSERT_EQ(log.size(), 1u);
        const auto& row = log[0];
        EXPECT_EQ(row[4].toDisplayText(), "Új beszállító felvitele");
        for (int position : {2, 3, 5})
            EXPECT_FALSE(row[position].isNull()) << position;
        EXPECT_EQ(row[6].toDisplayText(), "3");
        for (int position : {0, 1, 7, 8, 9})
            EXPECT_TRUE(row[position].isNull()) << position;
        local.seam().answer(NoticeAnswer::No);
        local.trigger("Kilepes");
    }
}

TEST_F(PartnersMasterTest, FirstNewPartnerOfAnEmptyFileIsOne) {
    // The creation row goes first, so the table is empty only after it was deleted.
    auto& window = open();
    // This Yes confirms the deletion. The row it removes is the one the window stored on opening
    // the empty table.
    h.seam().answer(NoticeAnswer::Yes);
    h.trigger("BeszallTorol");
    EXPECT_TRUE(names().isEmpty());
    h.trigger("UjAdat");
    EXPECT_EQ(keys(), QStringList({"1"}));
    EXPECT_EQ(current(window, "recordID"), "1");
    h.seam().answer(NoticeAnswer::No);
    h.trigger("Kilepes");
}

TEST_F(PartnersMasterTest, ExitsDeleteTheNamelessRowsTheirRuleNames) {
    struct Case {
        const char* name;
        const char* command; // menu item or button
        NoticeAnswer answer;
        QString title;
        int left;
    };
    // Each case starts with three rows: an empty name, a Null name and 'X'. After Yes, Kilepes
    // leaves two and megse one; after No all three stay. The titles differ only in the three dots.
    const Case cases[] = {
        {"Mentés-Kilépés, Yes: only the empty text", "Kilepes", NoticeAnswer::Yes, "Ellenőrzés...",
         2},
        {"Mégse, Yes: Null and the empty text", "megse", NoticeAnswer::Yes, "Ellenőrzés", 1},
        {"Mentés-Kilépés, No", "Kilepes", NoticeAnswer::No, "Ellenőrzés...", 3},
        {"Mégse, No", "megse", NoticeAnswer::No, "Ellenőrzés", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        vantor::test::WindowHarness local;
        execRaw("Vantor.nlb", "INSERT INTO beraktar (BerNev, recordID) VALUES "
                              "('', 1), (NULL, 2), ('X', 3);");
        auto& window = local.open<BeraktarozokFormX>();
        local.seam().answer(c.answer);
        // megse is a button and Kilepes a menu item, so the harness reaches them by different
        // calls.
        if (QString::fromUtf8(c.command) == "megse")
            local.click("megse");
        else
            local.trigger("Kilepes");
        EXPECT_FALSE(window.isLoaded());
        ASSERT_EQ(local.seam().notices().size(), 1u);
        EXPECT_EQ(local.seam().notices()[0].text, "Kéri az adatok teljes ellenőrzését?");
        EXPECT_EQ(local.seam().notices()[0].title, c.title);
        EXPECT_EQ(local.column("Vantor.nlb", "beraktar", "BerNev").size(), c.left);
    }
}

TEST_F(PartnersMasterTest, ExitsLeaveANamelessRowLockedElsewhere) {
    struct Case {
        const char* name;
        const char* command;
        QStringList left;
        int beeps; // the question's, and one for each row that could not be locked
    };
    // Key 1 is locked from outside, key 2 has an empty name, key 3 a Null name and key 4 is 'X'.
    // Kilepes can delete only key 2, which leaves three rows; megse deletes keys 2 and 3, which
    // leaves two. The beep counts include one for the question.
    const Case cases[] = {
        {"Mentés-Kilépés: the locked row stays without a word", "Kilepes", {"", "<null>", "X"}, 1},
        {"Mégse: the locked row stays with a beep", "megse", {"", "X"}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        vantor::test::WindowHarness local;
        execRaw("Vantor.nlb", "INSERT INTO beraktar (BerNev, recordID) VALUES "
                              "('', 1), ('', 2), (NULL, 3), ('X', 4);");
        auto& window = local.open<BeraktarozokFormX>();
        // The lock must be held through the whole exit, so it lives as long as the case. It is
        // taken on the path of the database the window itself uses, or the two would not meet.
        RowLock other;
        const QString file = setOf(window, "Beraktarozok")->database()->path();
        ASSERT_TRUE(other.acquire(file, "beraktar", 1));
        local.seam().answer(NoticeAnswer::Yes);
        // Only the beeps from here on belong to the exit, so the earlier ones are subtracted.
        const int beeps = local.seam().beeps();
        if (QString::fromUtf8(c.command) == "megse")
            local.click("megse");
        else
            local.trigger("Kilepes");
        EXPECT_FALSE(window.isLoaded());
        EXPECT_EQ(local.seam().beeps() - beeps, c.beeps);
        // Null gets a marker of its own, since as plain text it could not be told from the empty
        // name of the locked row. Ordering by recordID fixes the sequence for the comparison.
        QStringList left;
        for (const auto& row :
             local.rows("Vantor.nlb", "select BerNev, recordID from beraktar order by recordID"))
            left << (row[0].isNull() ? QStringLiteral("<null>") : row[0].toDisplayText());
        EXPECT_EQ(left, c.left) << "the first, key 1, is held by the other lock";
        execRaw("Vantor.nlb", "DELETE FROM beraktar;");
    }
}

TEST_F(PartnersMasterTest, TenPartnersTwoNamelessTheBarEndsAtTen) {
    for (int key = 1; key <= 10; ++key)
        addPartners({{key, key == 3 || key == 8 ? QString() : QStringLiteral("P%1").arg(key)}});
    for (const char* exit : {"Kilepes", "megse"}) {
        SCOPED_TRACE(exit);
        auto& window = open();
        int last = -1, maximum = -1;
        auto* bar = h.find<QProgressBar>("ProgressBar1");
        // The window is gone by the time the exit returns, so the bar's values are noted as they
        // change. Starting at -1 makes a bar that never moved fail. The end at 10 means that the
        // deleted rows are counted as well.
        QObject::connect(bar, &QProgressBar::valueChanged, [&](int value) {
            last = value;
            maximum = bar->maximum();
        });
        h.seam().answer(NoticeAnswer::Yes);
        if (QString::fromUtf8(exit) == "megse")
            h.click("megse");
        else
            h.trigger("Kilepes");
        EXPECT_FALSE(window.isLoaded());
        EXPECT_EQ(last, 10);
        EXPECT_EQ(maximum, 10);
        EXPECT_EQ(names().size(), 8);
        // Puts the two nameless rows back, so that megse also starts with ten partners.
        execRaw("Vantor.nlb", "INSERT INTO beraktar (BerNev, recordID) VALUES ('', 3), ('', 8);");
    }
}

TEST_F(PartnersMasterTest, CreationRowHasEmptyTextActivationRowHasNullName) {
    auto& window = open();
    EXPECT_EQ(keys(), QStringList({"1"}));
    EXPECT_EQ(nullNames(), 0) << "the creation row's name is the empty text";
    h.seam().answer(NoticeAnswer::Yes);
    h.trigger("Kilepes");
    EXPECT_TRUE(keys().isEmpty()) << "Mentés-Kilépés removes the empty-text row";

    // The window is opened again after its first closing, and this time the row in the empty table
    // comes from the activation, with a Null name.
    open();
    EXPECT_EQ(keys(), QStringList({"1"})) << "the activation stores a row with key 1";
    EXPECT_EQ(nullNames(), 1);
    h.seam().answer(NoticeAnswer::Yes);
    h.trigger("Kilepes");
    EXPECT_EQ(nullNames(), 1) << "a Null name is a name for Mentés-Kilépés";

    // The Null-named row survived Kilepes, so this opening finds a row with key 1 already there,
    // and megse is the exit that removes it.
    open();
    h.seam().answer(NoticeAnswer::Yes);
    h.click("megse");
    EXPECT_TRUE(keys().isEmpty()) << "Mégse removes the Null-named row";
    EXPECT_FALSE(window.isLoaded());
}

// "Mégse" stores the partner's typing before it offers the check: a refused store is told
// once, nothing is asked, and the window stays usable with the typing in its box. Once the
// typing can be stored, "Mégse" stores it and closes.
TEST_F(PartnersMasterTest, MegseStopsAtTypingItCannotStoreBeforeItAsks) {
    struct Case {
        const char* name;
        QString typed;
        bool fileHeld;
    };
    // The two refusals have different causes: 41 characters are too long for BerCim, while the
    // second text would fit but meets a file that cannot be written.
    const Case cases[] = {
        {"a value its field cannot hold", QString(41, QLatin1Char('x')), false},
        {"the file held by another program", QStringLiteral("Fő utca 1."), true},
    };
    const int timeout = db::busyTimeout();
    // A store into the held file gives up only after the busy timeout, so it is shortened for the
    // test. The old value is put back at the end because the setting is not tied to the window or
    // the harness.
    db::setBusyTimeout(100);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        vantor::test::WindowHarness local;
        execRaw("Vantor.nlb", "INSERT INTO beraktar (BerNev, recordID) VALUES ('A', 1), ('', 2);");
        auto& window = local.open<BeraktarozokFormX>();
        local.find<ui::BoundTextBox>("Text5")->setText(c.typed);
        std::unique_ptr<db::Connection> holder;
        if (c.fileHeld) {
            db::DbError error;
            holder = db::Connection::open(local.folder().filePath("Vantor.nlb"), &error);
            // BEGIN IMMEDIATE takes SQLite's write lock at once. Others can still read, so the
            // stored column can be checked while the window's store is refused.
            ASSERT_TRUE(holder && holder->exec(QStringLiteral("BEGIN IMMEDIATE"), &error));
        }
        local.seam().answer(NoticeAnswer::Ok);
        local.click("megse");
        ASSERT_EQ(local.seam().notices().size(), 1u) << "no question after the refusal";
        // The single notice has to be the refusal: the question of megse would have the title
        // Ellenőrzés.
        EXPECT_NE(local.seam().notices()[0].title, "Ellenőrzés");
        EXPECT_TRUE(window.isLoaded());
        EXPECT_TRUE(local.widget("DBGrid1")->isEnabled());
        EXPECT_FALSE(local.widget("ProgressBar1")->isVisible());
        EXPECT_EQ(local.find<QLineEdit>("Text5")->text(), c.typed);
        EXPECT_EQ(local.column("Vantor.nlb", "beraktar", "BerCim"), QStringList({"", ""}));
        // Letting go of the connection ends its transaction and with it the write lock, without
        // which the second megse could not store either.
        holder.reset();

        local.find<ui::BoundTextBox>("Text5")->setText("Fő utca 1.");
        local.seam().answer(NoticeAnswer::Yes);
        local.click("megse");
        EXPECT_FALSE(window.isLoaded());
        // Key 1 has taken the address and key 2, with its empty name, was deleted by the check, so
        // the column has a single entry.
        EXPECT_EQ(local.column("Vantor.nlb", "beraktar", "BerCim"), QStringList({"Fő utca 1."}))
            << "the typing stored, the nameless partner gone";
        execRaw("Vantor.nlb", "DELETE FROM beraktar;");
    }
    db::setBusyTimeout(timeout);
}

TEST_F(PartnersMasterTest, EmptyTableExitsAskNothing) {
    for (const char* exit : {"Kilepes", "megse"}) {
        SCOPED_TRACE(exit);
        auto& window = open();
        // This Yes belongs to the deletion. Nothing is queued for the exit, which must not ask
        // about an empty table.
        h.seam().answer(NoticeAnswer::Yes);
        h.trigger("BeszallTorol");
        ASSERT_TRUE(names().isEmpty());
        // Taken after the deletion, whose own question has already been counted.
        const size_t before = h.seam().notices().size();
        if (QString::fromUtf8(exit) == "megse")
            h.click("megse");
        else
            h.trigger("Kilepes");
        EXPECT_EQ(h.seam().notices().size(), before);
        EXPECT_FALSE(window.isLoaded());
    }
}

TEST_F(PartnersMasterTest, FailingRereadStopsTheMenuExitButNotTheFrameClose) {
    addPartners({{1, "A"}});
    auto& window = open();
    // Renaming the table away while the window is open lets it load normally and makes the exit's
    // re-read fail.
    execRaw("Vantor.nlb", "ALTER TABLE beraktar RENAME TO beraktar_away;");
    h.seam().answer(NoticeAnswer::Ok);
    h.trigger("Kilepes");
    ASSERT_EQ(h.seam().notices().size(), 1u);
    EXPECT_EQ(h.seam().notices()[0].text, "Lépjen ki a MÉGSE gombbal a főmenüre!");
    EXPECT_EQ(h.seam().notices()[0].title, "FIGYELEM! HIBA!");
    EXPECT_EQ(h.seam().notices()[0].icon, ui::NoticeIcon::Critical);
    EXPECT_TRUE(window.isLoaded()) << "the window stays open";
    EXPECT_TRUE(h.widget("ProgressBar1")->isVisible());
    // The same failing table no longer matters here: the close box neither tries the check again
    // nor shows another notice, so the count stays at one.
    h.closeBox(window);
    EXPECT_FALSE(window.isLoaded()) << "the flag is clear: the frame closes at once";
    EXPECT_EQ(h.seam().notices().size(), 1u);

    // The table has to be back before the window can open on it; it is taken away again for the
    // second half, where the close box is the first way out tried.
    execRaw("Vantor.nlb", "ALTER TABLE beraktar_away RENAME TO beraktar;");
    open();
    execRaw("Vantor.nlb", "ALTER TABLE beraktar RENAME TO beraktar_away;");
    h.seam().answer(NoticeAnswer::Ok);
    // The re-read fails with a notice as before, which makes two in all, but unlike the menu exit
    // this path goes on and closes the window.
    h.closeBox(window);
    EXPECT_FALSE(window.isLoaded()) << "a frame close closes whatever the re-read does";
    EXPECT_EQ(h.seam().notices().size(), 2u);
    execRaw("Vantor.nlb", "ALTER TABLE beraktar_away RENAME TO beraktar;");
}

TEST_F(PartnersMasterTest, FrameCloseAsksTheCheckAndMentesKilepesStoresThePendingEdit) {
    addPartners({{1, "A"}});
    auto& window = open();
    // The town is typed but not confirmed with OK. Closing the frame must store it even though the
    // check is answered with No, and the title with three dots shows that this is the check of
    // Kilepes, not that of megse.
    h.type("Text4", "Pécs");
    h.seam().answer(NoticeAnswer::No);
    h.closeBox(window);
    EXPECT_FALSE(window.isLoaded());
    EXPECT_EQ(h.seam().noticeTitles(), QStringList({"Ellenőrzés..."}));
    EXPECT_EQ(h.column("Vantor.nlb", "beraktar", "BerSzekhely"), QStringList({"Pécs"}));
}

TEST_F(PartnersMasterTest, OkReportsALockedRowAndARefusedValueAndKeepsTheTyping) {
    addPartners({{1, "A"}});
    auto& window = open();
    {
        // The lock ends with this block. Inside it the row can be neither typed into nor stored;
        // after it the same OK succeeds.
        RowLock other;
        Recordset* set = setOf(window, "Beraktarozok");
        ASSERT_TRUE(other.acquire(set->database()->path(), "beraktar", 1));
        // Typing is refused while another holds the row; a value put into a box by code (as
        // a country pick does) waits for "OK".
        h.seam().answer(NoticeAnswer::Ok);
        h.type("Text4", "G");
        ASSERT_EQ(h.seam().notices().size(), 1u);
        EXPECT_EQ(h.find<QLineEdit>("Text4")->text(), "");
        // Setting the text by code gets past the refusal that typing met, so the lock is
        // discovered only by the store that Command4 starts. The box keeps Győr while the column
        // stays empty.
        h.find<ui::BoundTextBox>("Text4")->setText("Győr");
        h.seam().answer(NoticeAnswer::Ok);
        h.click("Command4");
        ASSERT_EQ(h.seam().notices().size(), 2u);
        EXPECT_EQ(h.seam().notices()[1].text, "Az adat jelenleg zárolt! Próbálja újra!");
        EXPECT_EQ(h.seam().notices()[1].title, "Adatzárolás!");
        EXPECT_EQ(h.column("Vantor.nlb", "beraktar", "BerSzekhely"), QStringList({""}));
        EXPECT_EQ(h.find<QLineEdit>("Text4")->text(), "Győr");
    }
    // The box still holds Győr from the refused attempt, so a second OK is enough to store it.
    h.click("Command4");
    EXPECT_EQ(h.column("Vantor.nlb", "beraktar", "BerSzekhely"), QStringList({"Győr"}));

    // Code may put a text longer than the field into a box; the store refuses it.
    h.find<ui::BoundTextBox>("Text5")->setText(QString(41, QLatin1Char('x')));
    h.seam().answer(NoticeAnswer::Ok);
    h.click("Command4");
    ASSERT_EQ(h.seam().notices().size(), 3u);
    // Only the presence of a text is checked, not its wording.
    EXPECT_FALSE(h.seam().notices()[2].text.isEmpty());
    EXPECT_EQ(h.find<QLineEdit>("Text5")->text(), QString(41, QLatin1Char('x')));
    EXPECT_EQ(h.column("Vantor.nlb", "beraktar", "BerCim"), QStringList({""}));
    // A shorter text in the same box can be stored at once, so the refusal leaves nothing behind
    // that blocks the next OK.
    h.find<ui::BoundTextBox>("Text5")->setText("Fő utca 1.");
    h.click("Command4");
    EXPECT_EQ(h.column("Vantor.nlb", "beraktar", "BerCim"), QStringList({"Fő utca 1."}));
    EXPECT_EQ(current(window, "recordID"), "1") << "the same partner stays current";
    h.seam().answer(NoticeAnswer::No);
    h.trigger("Kilepes");
}

TEST_F(PartnersMasterTest, OkOnAPartnerDeletedElsewhereSaysSoAndKeepsTheTyping) {
    addPartners({{1, "A"}, {2, "B"}});
    auto& window = open();
    ASSERT_EQ(current(window, "recordID"), "1");
    h.type("Text4", "Győr");
    // The row disappears behind the window, between the typing and the OK, so the window still
    // shows a partner that is no longer in the table.
    execRaw("Vantor.nlb", "DELETE FROM beraktar WHERE recordID = 1;");
    h.seam().answer(NoticeAnswer::Ok);
    h.click("Command4");
    ASSERT_EQ(h.seam().notices().size(), 1u);
    // The first OK reports the deletion and leaves the typing in the box; only the second one says
    // that it was not stored and clears the box.
    EXPECT_EQ(h.seam().notices()[0].text, "A rekordot törölték. (3167)");
    EXPECT_EQ(h.find<QLineEdit>("Text4")->text(), "Győr");
    EXPECT_EQ(names(), QStringList({"B"}));
    // The typing has no row to go into: the next "OK" says that it was not stored.
    h.seam().answer(NoticeAnswer::Ok);
    h.click("Command4");
    ASSERT_EQ(h.seam().notices().size(), 2u);
    EXPECT_EQ(h.seam().notices()[1].text,
              "A rekordot törölték, a beírt adat nem lett mentve. (3167)");
    EXPECT_EQ(h.find<QLineEdit>("Text4")->text(), "");
    h.seam().answer(NoticeAnswer::Ok);
    h.type("Text4", "P");
    EXPECT_EQ(h.seam().notices().back().text, "A rekordot törölték. (3167)");
    EXPECT_EQ(h.find<QLineEdit>("Text4")->text(), "") << "no typing goes into a row that is gone";
    EXPECT_EQ(names(), QStringList({"B"}));
    h.seam().answer(NoticeAnswer::No);
    h.trigger("Kilepes");
    // The four are the two from OK, the one for the refused key and the question of the exit.
    EXPECT_EQ(h.seam().notices().size(), 4u);
}

TEST_F(PartnersMasterTest, DeleteLocksAndMovesOnlyToTheNextRow) {
    addPartners({{1, "A"}, {2, "B"}});
    auto& window = open();
    {
        RowLock other;
        ASSERT_TRUE(
            other.acquire(setOf(window, "Beraktarozok")->database()->path(), "beraktar", 1));
        // The two answers are used in order: Yes to the deletion question, then Ok to the notice
        // that the row is locked. The lock is thus met only after the question.
        h.seam().answer(NoticeAnswer::Yes).answer(NoticeAnswer::Ok);
        h.trigger("BeszallTorol");
        EXPECT_EQ(names(), QStringList({"A", "B"}));
        EXPECT_EQ(h.seam().notices().back().text, "Az adat jelenleg zárolt! Próbálja újra!");
    }
    // The lock is gone by now, so it is the No alone that keeps both partners.
    h.seam().answer(NoticeAnswer::No);
    h.trigger("BeszallTorol");
    EXPECT_EQ(names().size(), 2);
    EXPECT_EQ(h.seam().notices().back().title, "FIGYELEM! Végleges törlés!");
    EXPECT_EQ(h.seam().notices().back().icon, ui::NoticeIcon::None);

    // From the last row there is no next one to move to. The window must not fall back to A, which
    // stays in the table but does not become current.
    h.find<ui::DataControl>("Beraktarozok")->moveLastButton();
    h.seam().answer(NoticeAnswer::Yes);
    h.trigger("BeszallTorol");
    EXPECT_EQ(names(), QStringList({"A"}));
    EXPECT_FALSE(setOf(window, "Beraktarozok")->hasCurrentRow()) << "no partner after the last";
    h.seam().answer(NoticeAnswer::No);
    h.trigger("Kilepes");
}

TEST_F(PartnersMasterTest, KeyFiltersAndClickSelect) {
    addPartners({{1, "A"}});
    open();
    struct Case {
        const char* box;
        const char* typed;
        const char* kept;
        int beeps;
    };
    // Refused characters are dropped one by one with a beep each, and the rest is kept: "12-3/4"
    // in Text6 gives "1234" and two beeps, and the blank in "1a2 " counts as refused. Text4 is the
    // contrast, a box that takes everything.
    const Case cases[] = {
        {"Text12", "7", "7", 0},    {"Text12", "a", "", 1},   {"Text6", "12-3/4", "1234", 2},
        {"Text3", "1a2 ", "12", 2}, {"Text10", "9-", "9", 1}, {"Text4", "a-/", "a-/", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box);
        auto* box = h.find<QLineEdit>(c.box);
        // The box may hold text from the row or from an earlier case, which would end up in the
        // comparison.
        box->clear();
        const int beeps = h.seam().beeps();
        h.type(c.box, QString::fromUtf8(c.typed));
        EXPECT_EQ(box->text(), QString::fromUtf8(c.kept));
        EXPECT_EQ(h.seam().beeps() - beeps, c.beeps);
    }
    auto* postcode = h.find<QLineEdit>("Text3");
    // Focus goes elsewhere first so that Text3 really receives it anew. The box still holds the
    // "12" kept from its filter case, which the click then selects.
    h.focus("Text4");
    h.focus("Text3");
    EXPECT_FALSE(postcode->hasSelectedText()) << "tabbing in keeps the caret";
    QTest::mouseClick(postcode, Qt::LeftButton);
    EXPECT_EQ(postcode->selectedText(), "12") << "a click selects the whole text";
    // Ctrl+V types a control character, which a digit box refuses even when the clipboard
    // holds only digits.
    QGuiApplication::clipboard()->setText(QStringLiteral("12"));
    for (const char* name : {"Text3", "Text6", "Text10", "Text12"}) {
        SCOPED_TRACE(name);
        auto* box = h.find<QLineEdit>(name);
        box->setText(QStringLiteral("9"));
        h.focus(name);
        // Puts the caret at the end without a selection. A paste that got through would give
        // "912"; over a selection it would replace the 9 instead.
        box->end(false);
        const int beeps = h.seam().beeps();
        h.press(name, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(box->text(), "9");
        EXPECT_EQ(h.seam().beeps() - beeps, 1);
    }
    h.seam().answer(NoticeAnswer::No);
    h.trigger("Kilepes");
}

TEST_F(PartnersMasterTest, NameSearchFromTheTopInTheGridsOrder) {
    addPartners({{1, "Kovács"}, {2, "Abc"}, {3, "Kocsis"}, {4, "A?c"}, {5, "Ax%"}});
    auto& window = open();
    struct Case {
        const char* name;
        std::optional<QString> answer;
        QString found; // the current name afterwards
        bool notice;
    };
    // The search takes the beginning of a name and ignores case. "ko" finds Kovács, which is
    // stored before Kocsis, and "A?c" finds Abc before the name spelled A?c. If the percent sign
    // or the underscore were wildcards, "A%" and "A_" would also find Abc; instead there is a
    // notice and the first partner becomes current.
    const Case cases[] = {
        {"beginning of a name, stored order", QStringLiteral("ko"), "Kovács", false},
        {"a question mark matches any one character", QStringLiteral("A?c"), "Abc", false},
        {"a percent sign matches itself", QStringLiteral("A%"), "Kovács", true},
        {"an underscore matches itself", QStringLiteral("A_"), "Kovács", true},
        {"a double quote cannot break the criteria", QStringLiteral("K\"o"), "Kovács", true},
        {"cancel changes nothing", std::nullopt, "Kovács", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every search starts from the last partner, Ax%, so finding Kovács shows that it looks
        // from the top and not onward from the current row.
        h.find<ui::DataControl>("Beraktarozok")->moveLastButton();
        if (c.answer)
            h.seam().answerInput(*c.answer);
        else
            h.seam().answerInput(std::nullopt);
        const size_t notices = h.seam().notices().size();
        if (c.notice)
            h.seam().answer(NoticeAnswer::Ok);
        QTest::mouseClick(h.widget("keres"), Qt::LeftButton);
        if (c.notice) {
            ASSERT_EQ(h.seam().notices().size(), notices + 1);
            EXPECT_EQ(h.seam().notices().back().text,
                      "Nincs ilyen beraktározó! Keressen újra, vagy válasszon a listából!");
            EXPECT_EQ(h.seam().notices().back().title, "") << "no title";
        } else {
            EXPECT_EQ(h.seam().notices().size(), notices);
        }
        // After a cancel the window has to stay on Ax%, so the case's found name is not used
        // there.
        EXPECT_EQ(current(window, "BerNev"), c.answer ? c.found : QStringLiteral("Ax%"));
    }
    EXPECT_EQ(h.seam().prompts().back(), "Kérem a beraktározó nevét:");

    // Sorted by name descending, "Ko" finds the last of them alphabetically.
    auto* grid = h.find<ui::DataGrid>("DBGrid1");
    // The first click sorts ascending and the second turns the order round, which puts Kovács
    // before Kocsis.
    emit grid->headerClicked(0);
    emit grid->headerClicked(0);
    h.seam().answerInput(QStringLiteral("Ko"));
    QTest::mouseClick(h.widget("keres"), Qt::LeftButton);
    EXPECT_EQ(current(window, "BerNev"), "Kovács");
    h.seam().answer(NoticeAnswer::No);
    h.trigger("Kilepes");
}

TEST_F(PartnersMasterTest, CountrySearchAndPick) {
    addPartners({{1, "A"}});
    addCountries();
    auto& window = open();
    auto* grid = h.find<ui::DataGrid>("DBGrid2");
    EXPECT_FALSE(grid->isVisible());
    // An empty text is an answered prompt, not a cancelled one, and must not open the list of
    // countries either.
    h.seam().answerInput(QString());
    h.click("Command1");
    EXPECT_FALSE(grid->isVisible()) << "an empty answer changes nothing";

    h.seam().answerInput(QStringLiteral("Né"));
    h.click("Command1");
    EXPECT_TRUE(grid->isVisible());
    EXPECT_EQ(currentText(window, "Data1", "Ország"), "Németország");
    h.settle();
    // The cell is kept for the double clicks below. Row 2 is the third country, so the grid has
    // followed the search.
    const QModelIndex cell = grid->currentIndex();
    ASSERT_EQ(cell.row(), 2);
    emit grid->doubleClicked(cell);
    h.settle();
    EXPECT_FALSE(grid->isVisible());
    // The pick only puts the country's code on the window; the table gets it with the OK that
    // follows.
    EXPECT_EQ(h.find<QLabel>("Label14")->text(), "D");
    h.click("Command4");
    EXPECT_EQ(h.column("Vantor.nlb", "beraktar", "BerOrszag"), QStringList({"D"}));

    h.seam().answerInput(QStringLiteral("Xy"));
    h.seam().answer(NoticeAnswer::Ok);
    h.click("Command1");
    EXPECT_EQ(h.seam().notices().back().text,
              "Nincs ilyen ország! Keressen újra, vagy válasszon a listából!");
    // A search without a hit goes to the first country and still shows the grid, so that the user
    // can choose from it.
    EXPECT_EQ(currentText(window, "Data1", "Ország"), "Magyarország") << "the first country";
    EXPECT_TRUE(grid->isVisible());

    // No partner: a double click picks nothing.
    h.seam().answer(NoticeAnswer::Yes);
    h.trigger("BeszallTorol");
    emit grid->doubleClicked(cell);
    h.settle();
    EXPECT_TRUE(grid->isVisible());
    // The table is empty now, so the exit asks nothing and no answer is queued for it.
    h.trigger("Kilepes");
}

} // namespace
} // namespace vantor::partners
