// The windows that change many articles at once, beside articles that another user holds:
// a change that would write a held article changes nothing and says so; a held article the
// change leaves alone does not stop it; and the article master's own pending edit is no
// other user's.

#include "ArticleOutsideTestSupport.h"
#include "CsomagolasFormX.h"
#include "NettoArModositoFormX.h"
#include "PenznemModositoFormX.h"
#include "TermekdijModositoFormX.h"

#include "recordset/Database.h"
#include "recordset/Recordset.h"
#include "recordset/RowLock.h"
#include "ui/DataControl.h"

#include <QLabel>

#include <gtest/gtest.h>

#include <functional>

namespace vantor::articles {
namespace {

using test::articleColumn;
using ui::NoticeAnswer;

const QString kArticles = QStringLiteral("Cikkszám");

class ArticleChangeLocksTest : public ::testing::Test {
protected:
    ArticleChangeLocksTest() {
        resetProgramValues();
        registerArticleWindows();
    }
    void seed(bool materials) {
        test::execRaw("betarol.mdb", "DELETE FROM Cikkszám");
        test::seedArticles();
        if (materials)
            test::execRaw("betarol.mdb",
                          "INSERT INTO Cikkszám (cikkszám, megnevezés, CSKKod, CsomagolóAnyag) "
                          "VALUES ('M1', 'Doboz', 'CSK1', 1), ('M2', 'Raklap', 'CSK2', 1)");
    }
    QString path() {
        Status status;
        auto file = Database::open("betarol.mdb", &status);
        return file ? file->path() : QString();
    }
    // The row id of the article at a place of the storage order.
    long long rowIdAt(int index) {
        Status status;
        auto file = Database::open("betarol.mdb", &status);
        auto set = file->openRecordset("select * from Cikkszám order by Azonosító", &status);
        EXPECT_TRUE(set && set->moveTo(index));
        return set ? set->rowId() : -1;
    }
    QStringList column(const QString& field) { return articleColumn(h, field); }
    // Opens a change window on the article key it is handed.
    template <class Window> std::function<ui::Window&()> opener(const QString& key = QString()) {
        return [this, key]() -> ui::Window& {
            programValues().ArticleModifyKey = key;
            programValues().PickedArticleNumber = key;
            return h.open<Window>();
        };
    }

    vantor::test::WindowHarness h;
};

TEST_F(ArticleChangeLocksTest, AChangeThatWouldWriteAHeldArticleChangesNothing) {
    struct Case {
        const char* name;
        std::function<ui::Window&()> open;
        QStringList typed; // into Text1, Text2, ...
        bool asks;         // a Yes/No question before the change
        const char* field;
        int changed; // held by the other user: the change is refused
        int beside;  // held by the other user, left alone: the change runs
        QStringList before;
        QStringList after;
    } cases[] = {
        {"currency, a row matched without regard to case",
         opener<PenznemModositoFormX>(),
         {"HUF", "EUR"},
         true,
         "PENZNEM",
         2,
         1,
         {"HUF", "EUR", "huf", "HUF"},
         {"EUR", "EUR", "EUR", "EUR"}},
        {"product fee of a goods group",
         opener<TermekdijModositoFormX>("G1"),
         {"12,75"},
         true,
         "TermékdíjTétel",
         0,
         3,
         {"5", "5", "5", "7"},
         {"12,75", "12,75", "12,75", "7"}},
        {"net price of an article number",
         opener<NettoArModositoFormX>("A1"),
         {"80,5"},
         true,
         "NETTO",
         1,
         3,
         {"100", "50", "10", "200"},
         {"80,5", "80,5", "80,5", "200"}},
        {"packaging of an article number",
         opener<CsomagolasFormX>("A1"),
         {"12"},
         false,
         "DarabszámCsomagban",
         2,
         4,
         {"", "", "", "", "", ""},
         {"12", "12", "12", "", "", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        seed(c.before.size() > 4);
        RowLock other;
        ASSERT_TRUE(other.acquire(path(), kArticles, rowIdAt(c.changed)));
        ui::Window& window = c.open();
        for (int i = 0; i < c.typed.size(); ++i)
            h.type(QStringLiteral("Text%1").arg(i + 1), c.typed[i]);
        if (c.asks)
            h.seam().answer(NoticeAnswer::Yes);
        h.seam().answer(NoticeAnswer::Ok);
        h.click("Command1");
        EXPECT_EQ(h.seam().notices().back().text, "Az adat jelenleg zárolt! Próbálja újra!");
        EXPECT_EQ(h.seam().notices().back().title, "FIGYELEM!");
        EXPECT_TRUE(window.isLoaded()) << "the user can try again";
        EXPECT_EQ(column(c.field), c.before);

        ASSERT_TRUE(other.acquire(path(), kArticles, rowIdAt(c.beside)));
        if (c.asks)
            h.seam().answer(NoticeAnswer::Yes);
        h.click("Command1");
        EXPECT_FALSE(window.isLoaded());
        EXPECT_EQ(column(c.field), c.after);
    }
}

TEST_F(ArticleChangeLocksTest, TheArticleMastersOwnPendingEditDoesNotStopItsChangeWindows) {
    seed(true);
    h.open("cikkszamform");
    // The user types a remark into the current article (an "A1"), which locks it for this copy.
    h.type("Text25", "sürgős");
    h.whenShown("NettoArModositoFormX", [this](ui::Window&) {
        h.type("Text1", "80,5");
        h.seam().answer(NoticeAnswer::Yes);
        h.click("Command1");
    });
    h.trigger("NettoMod");
    EXPECT_EQ(h.pendingWindowActions(), 0);
    EXPECT_EQ(column("NETTO").mid(0, 4), QStringList({"80,5", "80,5", "80,5", "200"}));
    EXPECT_EQ(column("MEGJEGYZES").count("sürgős"), 1) << "the remark is saved with it";

    h.type("Text25", "!");
    h.whenShown("CsomagolasFormX", [this](ui::Window& window) {
        EXPECT_TRUE(window.dataControl("CsomagoloData")->recordset()->moveTo(1));
        h.type("Text1", "12");
        h.click("Command1");
        EXPECT_FALSE(window.isLoaded());
    });
    h.click("Check4");
    h.trigger("CsomagHozza");
    EXPECT_EQ(h.pendingWindowActions(), 0);
    EXPECT_EQ(column("DarabszámCsomagban"), QStringList({"12", "12", "12", "", "", ""}));
    h.trigger("Kilepes");
}

} // namespace
} // namespace vantor::articles
