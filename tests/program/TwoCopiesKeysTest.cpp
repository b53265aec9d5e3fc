#include "NoPainting.h"
#include "OtherProcess.h"
#include "RawSql.h"
#include "WindowHarness.h"

#include "ProgramWindows.h"

#include "core/ProgramValues.h"
#include "db/Connection.h"
#include "routines/NewRows.h"
#include "ui/Window.h"


#include <gtest/gtest.h>

#include <functional>
#include <set>

namespace vantor {
namespace {

using test::NoPainting;
using test::OtherProcess;
using test::WindowHarness;

// One window whose new row takes a whole-number key.
struct KeyCase {
    const char* name;
    const char* seed[2]; // database and SQL run before either copy opens; none: the table is empty
    const char* window;  // the class opened; with an empty table its opening makes the first row
    std::function<void(WindowHarness&)> newRow; // the new-row command; empty: the opening's row
    const char* keys[3];                        // database, table, key column
};

// Both copies make a new row at the same moment: copy 1 is stopped just after it has read its
// key, and copy 2 makes its row; copy 1 goes on as soon as copy 2 waits for the file, or when
// copy 2 has stored its row without waiting. A key read outside the transaction that stores
// the row is then the key copy 2 takes too.
TEST(TwoCopiesKeysTest, TwoNewRowsAtOnceTakeTwoKeys) {
    const auto trigger = [](const char* action) {
        return [action](WindowHarness& h) { h.trigger(QString::fromLatin1(action)); };
    };
    const auto click = [](const char* button) {
        return [button](WindowHarness& h) { h.click(QString::fromLatin1(button)); };
    };
    const KeyCase cases[] = {
        {"partners, Új adat",
         {"Vantor.nlb", "INSERT INTO beraktar (BerNev, recordID) VALUES ('Első', 1);"},
         "BeraktarozokFormX", trigger("UjAdat"), {"Vantor.nlb", "beraktar", "recordID"}},
        {"partners, the first row at creation", {}, "BeraktarozokFormX", {},
         {"Vantor.nlb", "beraktar", "recordID"}},
        {"customers, Új adat",
         {"kitarol.mdb", "INSERT INTO Címzett (CimNev, recordID) VALUES ('Első', 1);"},
         "CimzettForm", trigger("UjAdat"), {"kitarol.mdb", "Címzett", "recordID"}},
        {"customers, the first row at activation", {}, "CimzettForm", {},
         {"kitarol.mdb", "Címzett", "recordID"}},
        {"drivers, Új",
         {"Vantor.nlb",
          "INSERT INTO Vezetok (\"VezetöNeve\", PartnerID, Aktiv) VALUES ('Első', 1, True);"},
         "VezetokTorzsFormX", click("Command5"), {"Vantor.nlb", "Vezetok", "PartnerID"}},
        {"drivers, the first row at activation", {}, "VezetokTorzsFormX", {},
         {"Vantor.nlb", "Vezetok", "PartnerID"}},
        {"vehicles, Új adat",
         {"Vantor.nlb", "INSERT INTO Jarmuvek (GkFrsz, recordID) VALUES ('ABC-123', 1);"},
         "GKTorzsFormX", trigger("GKUjadat"), {"Vantor.nlb", "Jarmuvek", "recordID"}},
        {"vehicles, the first row at activation", {}, "GKTorzsFormX", {},
         {"Vantor.nlb", "Jarmuvek", "recordID"}},
        {"jobs, Új",
         {"Vantor.nlb",
          "INSERT INTO SzervizModulMunkak (\"MunkaKód\", \"MunkaMegnevezés\") VALUES (1, 'Olaj');"},
         "MunkakFormX", click("Command1"), {"Vantor.nlb", "SzervizModulMunkak", "MunkaKód"}},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        WindowHarness h;
        registerProgramWindows();
        resetProgramValues();
        if (c.seed[0])
            test::execRaw(QString::fromUtf8(c.seed[0]), QString::fromUtf8(c.seed[1]));
        const auto makeRow = [&] {
            h.open(QString::fromLatin1(c.window));
            if (c.newRow)
                c.newRow(h);
        };
        OtherProcess copy1([&](OtherProcess& self) {
            if (self.receive() != 'n')
                return;
            NoPainting noPainting;
            setNewKeyListener([&self] {
                self.send('k');
                self.receive();
            });
            makeRow();
            setNewKeyListener({});
            self.send('D');
            self.receive(); // holds its window until the test has read the keys
        });
        ASSERT_TRUE(copy1.started());
        copy1.send('n');
        ASSERT_EQ(copy1.receive(), 'k') << "copy 1 read its key";

        bool released = false;
        const auto release = [&] {
            if (!released)
                copy1.send('g');
            released = true;
        };
        auto listener = db::setBusyWaitListener([&](bool waiting) {
            if (waiting)
                release();
        });
        h.settle();
        makeRow();
        release();
        EXPECT_EQ(copy1.receive(), 'D') << "copy 1 stored its row";
        db::setBusyWaitListener(listener);

        const QStringList keys = h.column(QString::fromUtf8(c.keys[0]), QString::fromUtf8(c.keys[1]),
                                          QString::fromUtf8(c.keys[2]));
        EXPECT_EQ(keys.size(), c.seed[0] ? 3 : 2) << keys.join(u' ').toStdString();
        EXPECT_EQ(std::set<QString>(keys.begin(), keys.end()).size(), size_t(keys.size()))
            << "each new row has its own key: " << keys.join(u' ').toStdString();
        copy1.send('q');
    }
}

} // namespace
} // namespace vantor
