// The article master's operations on a small article table: the VAT rewrite and the KT-to-CSK
// move with their all-or-nothing failures, deletion, the fault mark with its audit rows, the
// record card texts, the range answers and the card walk, and the price list's selection.

#include "ArticleOperations.h"
#include "CikkszamNyomFormX.h"

#include "DataFolder.h"
#include "RawSql.h"
#include "ScriptedSeam.h"

#include "core/Clock.h"
#include "core/HungarianFormat.h"
#include "core/ProgramValues.h"
#include "recordset/DataSource.h"
#include "recordset/Database.h"
#include "recordset/Recordset.h"
#include "recordset/RowLock.h"
#include "routines/ActivityLog.h"
#include "ui/PrintModal.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include <gtest/gtest.h>

#include <cmath>

namespace vantor::articles {
namespace {

using test::execRaw;

// Reads one column of a query straight from a file, Null as "<null>".
QStringList column(const QString& file, const QString& sql) {
    // Opens the file anew on each call, so a test sees what is in the file and not the state of
    // its own list. A failure is noted with EXPECT and an empty list returned, since the fatal
    // ASSERT macros cannot be used in a function that returns a value.
    Status status;
    auto database = Database::open(file, &status);
    EXPECT_TRUE(database) << status.text().toStdString();
    QStringList out;
    if (!database)
        return out;
    auto set = database->openRecordset(sql, &status);
    EXPECT_TRUE(set) << status.text().toStdString();
    if (!set)
        return out;
    // An empty result is at its end at once, so the loop adds nothing. Just the first field is
    // read, so a statement with several columns is represented by its first.
    for (set->moveFirst(); !set->eof(); set->moveNext()) {
        Value value;
        set->field(0, &value);
        // Null gets a marker of its own because several tests depend on telling it from an empty
        // text.
        out << (value.isNull() ? QStringLiteral("<null>") : value.toDisplayText());
    }
    return out;
}

class ArticleOpsTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetProgramValues();
        // Fixes the clock at 5 March 2024, 10:20:30, so that the dates in titles and cards can be
        // written out in the expected texts.
        setClock([] { return QDateTime(QDate(2024, 3, 5), QTime(10, 20, 30)); });
    }
    // The clock outlives the fixture, so it is handed back after each test.
    void TearDown() override { setClock({}); }

    // values is a list of rows in SQL, each with nine entries in the order of the columns named
    // here; a missing value has to be written out as NULL.
    void addArticles(const QString& values) {
        execRaw(QStringLiteral("betarol.mdb"),
                QStringLiteral("INSERT INTO \"Cikkszám\" (\"cikkszám\", \"megnevezés\", NETTO, AFA, BRUTTO, hiba, "
                               "\"TermékdíjKód\", CSKKod, VevoNeve) VALUES ") + values);
    }
    // Ten articles A01..A10 ordered by name, Azonosító 1..10.
    void addTen() {
        QStringList rows;
        // %1 is the number padded with zeros to two digits, in both places, so 3 gives 'A03' and
        // 'Cikk 03'. Without the padding, name order would put 10 before 2.
        for (int i = 1; i <= 10; ++i)
            rows << QStringLiteral("('A%1', 'Cikk %1', 100, 27, 127, 0, NULL, NULL, NULL)").arg(i, 2, 10, QLatin1Char('0'));
        addArticles(rows.join(QLatin1Char(',')));
    }
    // Has to run before list() or an operation is used, as it opens both the article list and the
    // activity log. A failed ASSERT leaves just this helper, and the test goes on.
    void openList(const QString& source = QStringLiteral("select * from Cikkszám order by megnevezés")) {
        m_articles.setDatabaseName(QStringLiteral("betarol.mdb"));
        m_articles.setRecordSource(source);
        ASSERT_TRUE(m_articles.refresh());
        ASSERT_TRUE(openActivityLog(m_audit, true));
    }
    Recordset& list() { return *m_articles.recordset(); }
    QString current() {
        Value value;
        list().field(QStringLiteral("cikkszám"), &value);
        return value.toDisplayText();
    }
    QStringList auditActions() {
        return column(QStringLiteral("regiszt.mdb"), QStringLiteral("select NaploEsemeny from Regisztrálás"));
    }

    // Members are destroyed in reverse order, so both data sources are gone before the folder is.
    test::DataFolder m_folder;
    test::ScriptedSeam m_seam;
    DataSource m_articles{QStringLiteral("Cikkszam")};
    DataSource m_audit{QStringLiteral("Regisztrálás")};
};

TEST_F(ArticleOpsTest, VatRewriteTurns25Into27AndRecomputesEvery27PercentGross) {
    // V1 has the old rate, V2 already 27 with a gross that does not fit, V3 no net price, and V4 a
    // rate the rewrite must leave alone.
    addArticles(QStringLiteral("('V1', 'huszonöt', 1000, 25, 1250, 0, NULL, NULL, NULL),"
                               "('V2', 'kézi bruttó', 200, 27, 999, 0, NULL, NULL, NULL),"
                               "('V3', 'nettó nélkül', NULL, 27, 500, 0, NULL, NULL, NULL),"
                               "('V4', 'öt százalék', 100, 5, 105, 0, NULL, NULL, NULL)"));
    Status status;
    auto betarol = Database::open(QStringLiteral("betarol.mdb"), &status);
    ASSERT_TRUE(betarol);
    ASSERT_TRUE(rewriteVatRates(*betarol));
    const QString order = QStringLiteral(" from Cikkszám order by cikkszám");
    EXPECT_EQ(column(QStringLiteral("betarol.mdb"), QStringLiteral("select AFA") + order),
              QStringList({"27", "27", "27", "5"}));
    // 1000 x 1.27 = 1270, and 200 x 1.27 = 254 takes the place of the 999 entered by hand. A Null
    // net price makes the product Null, so V3 loses its 500; V4 keeps 105.
    EXPECT_EQ(column(QStringLiteral("betarol.mdb"), QStringLiteral("select BRUTTO") + order),
              QStringList({"1270", "254", "<null>", "105"}));
}

TEST_F(ArticleOpsTest, VatRewriteWhoseSecondStatementFailsChangesNothing) {
    addArticles(QStringLiteral("('V1', 'huszonöt', 1000, 25, 1250, 0, NULL, NULL, NULL)"));
    // The trigger fires for an UPDATE that sets BRUTTO, so the statement for the rate passes and
    // the one for the gross fails. SQLite triggers fire per row, hence the article above.
    execRaw(QStringLiteral("betarol.mdb"),
            QStringLiteral("CREATE TRIGGER no_gross BEFORE UPDATE OF BRUTTO ON \"Cikkszám\" "
                           "BEGIN SELECT RAISE(ABORT, 'gross refused'); END"));
    Status status;
    auto betarol = Database::open(QStringLiteral("betarol.mdb"), &status);
    ASSERT_TRUE(betarol);
    EXPECT_FALSE(rewriteVatRates(*betarol));
    // No transaction may stay open on the connection, and the rate below is 25 again because the
    // first statement was undone together with the second.
    EXPECT_FALSE(betarol->inTransaction());
    EXPECT_EQ(column(QStringLiteral("betarol.mdb"), QStringLiteral("select AFA from Cikkszám")), QStringList({"25"}));
}

TEST_F(ArticleOpsTest, KtMoveRewritesOnlyTheRowsTheListShows) {
    // The rows cover a KT code alone, a CSK code alone, both, and a KT code of another customer,
    // whom the list's filter leaves out.
    addArticles(QStringLiteral("('K1', 'csak KT', 1, 27, 1, 0, 'KT001', NULL, 'Vevő A'),"
                               "('K2', 'csak CSK', 1, 27, 1, 0, NULL, 'CS002', 'Vevő A'),"
                               "('K3', 'mindkettő', 1, 27, 1, 0, 'KT003', 'CS003', 'Vevő A'),"
                               "('K4', 'másik vevő', 1, 27, 1, 0, 'KT004', NULL, 'Vevő B')"));
    openList(QStringLiteral("select * from Cikkszám where VevoNeve = 'Vevő A' order by megnevezés"));
    int moved = 0;
    ASSERT_TRUE(moveKtCodesToCsk(list(), &moved));
    // All 3 listed rows count as moved, K2 included although it has no KT code. The walk ends
    // behind the last row.
    EXPECT_EQ(moved, 3);
    EXPECT_TRUE(list().eof());
    const QString order = QStringLiteral(" from Cikkszám order by cikkszám");
    // The KT code replaces what CSKKod held: CS003 gives way to KT003, and K2's CS002 to an empty
    // text. K4 is not in the list and keeps its Null, which the marker tells from K2's empty text.
    EXPECT_EQ(column(QStringLiteral("betarol.mdb"), QStringLiteral("select CSKKod") + order),
              QStringList({"KT001", "", "KT003", "<null>"}));
    EXPECT_EQ(column(QStringLiteral("betarol.mdb"), QStringLiteral("select TermékdíjKód") + order),
              QStringList({"", "", "", "KT004"}));
}

TEST_F(ArticleOpsTest, KtMoveWithARowLockedElsewhereMovesNothing) {
    addArticles(QStringLiteral("('K1', 'a', 1, 27, 1, 0, 'KT001', NULL, NULL),"
                               "('K2', 'b', 1, 27, 1, 0, 'KT002', NULL, NULL),"
                               "('K3', 'c', 1, 27, 1, 0, 'KT003', NULL, NULL)"));
    openList();
    RowLock other;
    // Row 3 is K3, last in the list's order, so the first two rows have their turn before the lock
    // stops the move. Their unchanged codes then show a rollback.
    ASSERT_TRUE(other.acquire(list().database()->path(), QStringLiteral("Cikkszám"), 3));
    EXPECT_FALSE(moveKtCodesToCsk(list()));
    EXPECT_FALSE(list().database()->inTransaction());
    EXPECT_EQ(column(QStringLiteral("betarol.mdb"), QStringLiteral("select TermékdíjKód from Cikkszám order by cikkszám")),
              QStringList({"KT001", "KT002", "KT003"}));
    // After the failure the list is whole and stands at its first article, whereas a completed
    // move leaves it at its end.
    EXPECT_EQ(list().recordCount(), 3);
    EXPECT_EQ(current(), QStringLiteral("K1"));
}

TEST_F(ArticleOpsTest, DeletionFollowsPermissionQuestionAndPlaceInTheList) {
    // One entry for each path through the deletion. An empty source stands for the whole list,
    // titles are the notices in the order they appear, and answers must match them in number.
    struct Case {
        const char* name;
        int level;
        const char* source;
        int deleteAt; // index in the list made current before "Törlés"
        std::vector<ui::NoticeAnswer> answers;
        DeletionOutcome outcome;
        QStringList titles;
        int remaining; // articles left in the table
    };
    const QString all = QStringLiteral("select * from Cikkszám order by megnevezés");
    // Levels 0 and 2 get the question, and level 3 is turned away before it. StayOpen needs an
    // article after the deleted one: index 1 of ten has one, index 9 does not, and the list
    // filtered to A05 is left empty.
    const std::vector<Case> cases = {
        {"level 2 asks and deletes, the next article is current", 2, "", 1, {ui::NoticeAnswer::Yes},
         DeletionOutcome::StayOpen, {"Cikkszám törlése!"}, 9},
        {"level 3 is refused", 3, "", 1, {ui::NoticeAnswer::Ok}, DeletionOutcome::Ended, {"Jogosultság szintje: 3"}, 10},
        {"No deletes nothing", 0, "", 1, {ui::NoticeAnswer::No}, DeletionOutcome::Ended, {"Cikkszám törlése!"}, 10},
        {"last in order closes without a message", 0, "", 9, {ui::NoticeAnswer::Yes}, DeletionOutcome::Close,
         {"Cikkszám törlése!"}, 9},
        {"the only article a filter shows", 0, "select * from Cikkszám where cikkszám = 'A05'", 0,
         {ui::NoticeAnswer::Yes, ui::NoticeAnswer::Ok}, DeletionOutcome::Close, {"Cikkszám törlése!", "FIGYELEM!"}, 9},
        {"an empty list closes without the question", 0, "select * from Cikkszám where cikkszám = 'X'", 0,
         {ui::NoticeAnswer::Ok},
         DeletionOutcome::Close, {"FIGYELEM!"}, 10},
    };
    addTen();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts with ten articles and an empty log, whatever the one before has done.
        execRaw(QStringLiteral("betarol.mdb"), QStringLiteral("DELETE FROM \"Cikkszám\""));
        execRaw(QStringLiteral("regiszt.mdb"), QStringLiteral("DELETE FROM \"Regisztrálás\""));
        addTen();
        programValues().PermissionLevel = static_cast<int16_t>(c.level);
        openList(*c.source ? QString::fromUtf8(c.source) : all);
        if (c.deleteAt)
            list().moveTo(c.deleteAt);
        const QString deleted = current();
        // The seam keeps the notices of all cases, so mid() below cuts off those that came before
        // this one.
        const int noticesBefore = static_cast<int>(m_seam.notices().size());
        for (const auto answer : c.answers)
            m_seam.answer(answer);
        EXPECT_EQ(deleteCurrentArticle(m_articles, m_audit), c.outcome);
        EXPECT_EQ(m_seam.noticeTitles().mid(noticesBefore), c.titles);
        EXPECT_EQ(column(QStringLiteral("betarol.mdb"), QStringLiteral("select cikkszám from Cikkszám")).size(),
                  c.remaining);
        // Nine of ten left means that an article was deleted. An audit row is due in exactly those
        // cases, so a refusal, a No and an empty list write none.
        const bool deletedOne = c.remaining == 9;
        EXPECT_EQ(auditActions(), deletedOne ? QStringList({kDeletionAction}) : QStringList());
        // Index 1 is A02, so after its deletion A03 moves up to be the current article.
        if (c.outcome == DeletionOutcome::StayOpen)
            EXPECT_EQ(current(), QStringLiteral("A03")) << deleted.toStdString();
        if (QString::fromUtf8(c.name).startsWith(QLatin1String("the only")))
            EXPECT_EQ(m_seam.notices().back().text, QStringLiteral("Minden adat törölve! A saját törzs üres!"));
        // Both sources are closed before the next case empties the tables and opens them again.
        m_articles.close(true);
        m_audit.close(true);
    }
}

TEST_F(ArticleOpsTest, FaultMarkTurnsTheMarkAndWritesAuditPositionsZeroToSixOnly) {
    // before is pasted into the INSERT as SQL, hence NULL as a bare word, while after is the text
    // shown for the stored mark.
    struct Case {
        const char* name;
        const char* before;
        const char* after;
        const char* action;
    };
    // Null goes the way of 1, to 0 with a release, so an article that has no value yet needs two
    // turns to get a mark: Null to 0, then 0 to 1.
    const Case cases[] = {
        {"empty counts as marked and is released", "NULL", "0", kFaultReleaseAction},
        {"0 is marked", "0", "1", kFaultMarkAction},
        {"1 is released", "1", "0", kFaultReleaseAction},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        execRaw(QStringLiteral("betarol.mdb"), QStringLiteral("DELETE FROM \"Cikkszám\""));
        execRaw(QStringLiteral("regiszt.mdb"), QStringLiteral("DELETE FROM \"Regisztrálás\""));
        addArticles(QStringLiteral("('F1', 'hibás?', 1, 27, 1, %1, NULL, NULL, NULL)").arg(QString::fromUtf8(c.before)));
        openList();
        toggleFaultMark(&list(), m_audit);
        EXPECT_EQ(column(QStringLiteral("betarol.mdb"), QStringLiteral("select hiba from Cikkszám")),
                  QStringList({QString::fromUtf8(c.after)}));
        EXPECT_EQ(current(), QStringLiteral("F1"));
        const auto audit = [](const char* field) {
            return column(QStringLiteral("regiszt.mdb"),
                          QStringLiteral("select %1 from Regisztrálás").arg(QString::fromUtf8(field)));
        };
        // Positions that are written but empty read as an empty text, while the three fields
        // checked last are not set at all and read as <null>. That difference shows where the
        // audit row ends.
        EXPECT_EQ(audit("NaploSzoveg1"), QStringList({""}));
        EXPECT_EQ(audit("NaploSzoveg2"), QStringList({""}));
        // The audit date follows the system's date and not the clock fixed in SetUp, so the
        // expectation asks QDate itself.
        EXPECT_EQ(audit("NaploDatum"), QStringList({formatDate(dateSerial(QDate::currentDate()))}));
        // The time cannot be foretold, so it is checked just that one row exists.
        EXPECT_EQ(audit("NaploIdo").size(), 1);
        EXPECT_EQ(audit("NaploEsemeny"), QStringList({QString::fromUtf8(c.action)}));
        EXPECT_EQ(audit("NaploKonyvtar"), QStringList({QDir::currentPath()}));
        EXPECT_EQ(audit("NaploJogosultsag"), QStringList({"0"}));
        for (const char* empty : {"NaploForm", "NaploKulcs", "NaploForras"})
            EXPECT_EQ(audit(empty), QStringList({"<null>"})) << empty;
        m_articles.close(true);
        m_audit.close(true);
    }
}

TEST_F(ArticleOpsTest, FaultMarkThatCannotLockOrStoreWritesNoAuditRow) {
    // The table is empty, so there is no row to lock; the operation reports this as Locked, with a
    // notice.
    openList();
    // The first answer is for the missing row, the second for the failed store further down.
    m_seam.answer(ui::NoticeAnswer::Ok).answer(ui::NoticeAnswer::Ok);
    EXPECT_EQ(toggleFaultMark(&list(), m_audit), FaultMarkOutcome::Locked);
    EXPECT_EQ(m_seam.noticeTitles(), QStringList({"Adatzárolás"}));
    m_articles.close(true);

    addArticles(QStringLiteral("('F1', 'hibás?', 1, 27, 1, 0, NULL, NULL, NULL)"));
    // This time there is a row to edit, and the trigger refuses the write of hiba, so the failure
    // comes at the store and not at the lock.
    execRaw(QStringLiteral("betarol.mdb"),
            QStringLiteral("CREATE TRIGGER no_mark BEFORE UPDATE OF hiba ON \"Cikkszám\" "
                           "BEGIN SELECT RAISE(ABORT, 'mark refused'); END"));
    openList();
    EXPECT_EQ(toggleFaultMark(&list(), m_audit), FaultMarkOutcome::StoreFailed);
    EXPECT_EQ(m_seam.noticeTitles().last(), QStringLiteral("UPDATE hiba! Valószínűleg futtatni kell a TABLFIX programot!"));
    EXPECT_EQ(column(QStringLiteral("betarol.mdb"), QStringLiteral("select hiba from Cikkszám")), QStringList({"0"}));
    // The audit row depends on the stored mark, so a refused mark leaves none. The edit is given
    // up as well, and the list does not stay in edit mode.
    EXPECT_TRUE(auditActions().isEmpty());
    EXPECT_EQ(list().editMode(), Recordset::EditMode::None);
}

TEST_F(ArticleOpsTest, AuditRowOfAFolderDeeperThanItsColumnAndOneThatCannotBeWritten) {
    // A data folder whose path is longer than the audit column's 255 characters.
    QString deep = m_folder.path();
    // Each pass adds 54 characters, so the path ends somewhat above 300. It takes several
    // directories, since a single name is limited to 255 on the usual file systems.
    while (deep.size() <= 300)
        deep += QStringLiteral("/adatkönyvtár-") + QString(40, QLatin1Char('x'));
    ASSERT_TRUE(QDir().mkpath(deep));
    for (const char* file : {"betarol.mdb", "regiszt.mdb"})
        ASSERT_TRUE(QFile::copy(m_folder.filePath(QString::fromUtf8(file)),
                                deep + QLatin1Char('/') + QString::fromUtf8(file)));
    const QString home = QDir::currentPath();
    // The data files are named without a path and found in the current directory, so from here on
    // the copies in the deep folder are used.
    ASSERT_TRUE(QDir::setCurrent(deep));
    addArticles(QStringLiteral("('F1', 'hibás?', 1, 27, 1, 0, NULL, NULL, NULL)"));
    openList();
    EXPECT_EQ(toggleFaultMark(&list(), m_audit), FaultMarkOutcome::Marked);
    EXPECT_TRUE(m_seam.notices().empty());
    // The path is cut to its first 255 characters and stored without a notice, so a deep folder
    // does not cost the audit row.
    EXPECT_EQ(column(QStringLiteral("regiszt.mdb"),
                     QStringLiteral("select NaploKonyvtar from Regisztrálás")),
              QStringList({QDir::currentPath().left(255)}));
    EXPECT_EQ(auditActions(), QStringList({kFaultMarkAction}));

    // In the second half the article can still be changed, but the log refuses its row.
    execRaw(QStringLiteral("regiszt.mdb"),
            QStringLiteral("CREATE TRIGGER no_audit BEFORE INSERT ON \"Regisztrálás\" "
                           "BEGIN SELECT RAISE(ABORT, 'audit refused'); END"));
    m_seam.answer(ui::NoticeAnswer::Ok);
    // The first call left the mark at 1, so this one releases it. The result is Released although
    // the audit row fails: the mark is already stored and is not taken back.
    EXPECT_EQ(toggleFaultMark(&list(), m_audit), FaultMarkOutcome::Released);
    ASSERT_EQ(m_seam.notices().size(), 1u) << "the missing audit row is told";
    EXPECT_TRUE(m_seam.notices().back().text.contains("audit refused"));
    EXPECT_EQ(column(QStringLiteral("betarol.mdb"), QStringLiteral("select hiba from Cikkszám")),
              QStringList({"0"}))
        << "the mark stands";
    // The sources close first and then the process goes back to its old directory, so neither
    // holds on to the deep folder when the test ends.
    m_articles.close(true);
    m_audit.close(true);
    QDir::setCurrent(home);
}

TEST_F(ArticleOpsTest, RecordCardOfAFullAndAnEmptyArticle) {
    // Two articles: one with values in these columns, its remark excepted, and one with Null in
    // all of them.
    execRaw(QStringLiteral("betarol.mdb"),
            QStringLiteral("INSERT INTO \"Cikkszám\" (\"cikkszám\", \"megnevezés\", \"vámtarifaszám\", "
                           "\"mennyiségi egység\", hiba, \"tarifális megnevezés\", NettoSuly, ErzekenyAru, ARUCSOPORT, "
                           "NETTO, AFA, MENNYISEG, BRUTTO, GYARISZAM, GARANCIALE, JOVEDEKADO, FOGYASZTOA, GONGYOLEG, "
                           "SZJ, PENZNEM, TAM, BESZNETTO, ARRESSZAZA, MEGJEGYZES, ARUKOD, BruttoSuly, KulonosMennyiseg, "
                           "KulonosMertekegys, GaranciaKezd, \"Származó\", KulonosMertekegyseg) VALUES "
                           "('C-1', 'Fékbetét első', '87083010', 'db', 1, 'Fékek', 2.5, 'É', 'FÉK', 1000.5, 27, 12, "
                           "1270.635, 'GY-9', 45361.5, 3, 4, 'I', 'SZJ1', 'HUF', 'N', 800, 25, NULL, 'AK1', 3, 7, 'kg', "
                           "45292, 'N', 'l'), (NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, "
                           "NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, "
                           "NULL, NULL, NULL, NULL)"));
    // Ordered by the row's number, since the second article has no name to sort by; the full one
    // comes first.
    openList(QStringLiteral("select * from Cikkszám order by Azonosító"));
    const double today = todaySerial();
    const auto full = recordCardTexts(list(), today);
    // Text i belongs to label i + 3, so the 33 texts run from Label3 to Label35. Dates are stored
    // as serial days: 45292 is 1 January 2024, and 45361.5 is 69.5 days later, 10 March at noon,
    // which is why that one shows a time. A Null remark leaves its caption with nothing after it.
    // The caption Göngyöleg comes twice, at 21 and 31.
    const std::array<const char*, 33> expected = {
        "Cikkszám: C-1", "Megnevezés: Fékbetét első", "Vámtarifaszám: 87083010", "Mennyiségi egység: db",
        "Tarifális megnevezés: Fékek", "Nettó súly: 2,5", "Bruttó súly: 3", "Árucsoport: FÉK", "Érzékeny áru: É",
        "Nettó ár: 1000,5", "ÁFA %: 27", "Bruttó ár: 1270,635", "Mennyiség: 12", "Gyári szám: GY-9",
        "Garancia kezdete: 2024.01.01.", "Garancia vége: 2024.03.10. 12:00:00", "Származás: N",
        "Beszerzési ár: 800", "Árrés %: 25", "Jövedéki adó: 3", "Fogyasztási adó: 4", "Göngyöleg: I", "SZJ: SZJ1",
        "Pénznem: HUF", "Tárgyi adómentes (TAM): N", "Árukód: AK1", "Megjegyzés: ", "Különös mennyiség: 7",
        "Különös mértékegység 1: kg", "Különös mértékegység 2: l", "Hibára jelölt: 1", "Göngyöleg: I",
        "Dátum: 2024.03.05."};
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(full[i].toStdString(), expected[i]) << "Label" << i + 3;
    list().moveNext();
    const auto empty = recordCardTexts(list(), today);
    // An empty text must be the beginning of the full one and end with colon and blank, which
    // leaves the bare caption. The loop stops before 32 because the last text is the date passed
    // in and not taken from the article.
    for (size_t i = 0; i < 32; ++i)
        EXPECT_TRUE(QString::fromUtf8(expected[i]).startsWith(empty[i]) && empty[i].endsWith(QLatin1String(": ")))
            << "Label" << i + 3 << ": " << empty[i].toStdString();
    EXPECT_EQ(empty[32], QStringLiteral("Dátum: 2024.03.05."));
}

TEST_F(ArticleOpsTest, RangeAnswersAndWhatTheRangeSelects) {
    struct Case {
        const char* name;
        std::optional<QString> answer;
        std::optional<double> value;
    };
    // Zero counts as no bound, the same as cancel. Reading starts at the front, skips blanks and
    // stops at the first character that cannot belong to the number: 5abc gives 5, and 2,5 gives 2
    // because the point is the decimal sign here. 1e999 is too large for a double and is refused.
    const Case cases[] = {
        {"cancel", std::nullopt, std::nullopt},
        {"empty", QString(), std::nullopt},
        {"zero", QStringLiteral("0"), std::nullopt},
        {"letters alone", QStringLiteral("abc"), std::nullopt},
        {"digits then letters", QStringLiteral("5abc"), 5.0},
        {"blanks ignored", QStringLiteral(" 1 2"), 12.0},
        {"negative", QStringLiteral("-3"), -3.0},
        {"point decimals", QStringLiteral("2.5x"), 2.5},
        {"comma stops the number", QStringLiteral("2,5"), 2.0},
        {"not finite", QStringLiteral("1e999"), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(rangeBound(c.answer), c.value);
    }
    addTen();
    const auto selected = [](double from, double to) {
        // Just the column list is exchanged, so the range condition under test stays as built, and
        // the article number becomes the first field, which column() reads.
        return column(QStringLiteral("betarol.mdb"),
                      rangeRecordSource(from, to).replace(QLatin1String("select *"), QStringLiteral("select cikkszám")));
    };
    // Both ends belong to the range, so 5 to 7 gives three articles. A lower end under the first
    // number still finds A01, and a reversed range is not turned round but selects nothing.
    EXPECT_EQ(selected(5, 7), QStringList({"A05", "A06", "A07"}));
    EXPECT_EQ(selected(-3, 1), QStringList({"A01"}));
    EXPECT_TRUE(selected(7, 5).isEmpty());
}

TEST_F(ArticleOpsTest, CardWalkShowsOneCardPerArticleFromTheCurrentOneAndStopsAtMegse) {
    addTen();
    openList();
    int shown = 0;
    // shown is counted up before the comparison, so 0 is never met and the first two walks run to
    // their end.
    int cancelAt = 0;
    QStringList firstLabels;
    // The hook takes the user's place at each card: it notes the first label, then goes on or
    // cancels. The cast relies on the walk showing nothing but CikkszamNyomFormX pages.
    ui::PrintModalHook hook([&](QDialog& dialog) {
        auto& page = static_cast<CikkszamNyomFormX&>(dialog);
        ++shown;
        firstLabels << page.labelText(QStringLiteral("Label3"));
        if (shown == cancelAt)
            page.cancel();
        else
            page.next();
    });
    // moveTo counts from 0, so 2 is A03, and A03 to A10 make 8 cards; the two articles before the
    // current one are not printed.
    list().moveTo(2);
    EXPECT_EQ(printRecordCards(list()), 8);
    EXPECT_EQ(firstLabels.first(), QStringLiteral("Cikkszám: A03"));
    EXPECT_TRUE(list().eof());
    EXPECT_EQ(printRecordCards(list()), 1) << "a run right after a complete one prints the last article";
    EXPECT_EQ(firstLabels.last(), QStringLiteral("Cikkszám: A10"));

    shown = 0;
    // The fourth card is cancelled. It still counts as shown, the list stays on A04 instead of
    // running to its end, and PrintCancelled records that the run was broken off.
    cancelAt = 4;
    list().moveFirst();
    EXPECT_EQ(printRecordCards(list()), 4);
    EXPECT_EQ(current(), QStringLiteral("A04"));
    EXPECT_EQ(programValues().PrintCancelled, 1);
}

TEST_F(ArticleOpsTest, PriceListSelectsByTheCheckedFilterAndTitlesItsValue) {
    // P2 goes in before P1, so the expected order a, b shows sorting and not the order of
    // insertion. The doubled apostrophe is how SQL writes the one in the name.
    addArticles(QStringLiteral("('P2', 'b', 1, 27, 1, 0, NULL, NULL, 'O''Brien Kft.'),"
                               "('P1', 'a', 1, 27, 1, 0, NULL, NULL, 'O''Brien Kft.'),"
                               "('P3', 'c', 1, 27, 1, 0, NULL, NULL, 'Más')"));
    const double today = todaySerial();
    // The value is passed with its single apostrophe; the selection has to quote it for its
    // statement, or the query below would not run.
    const auto byCustomer = priceListSelection(MenuFilter::Customer, QStringLiteral("O'Brien Kft."), today);
    EXPECT_EQ(byCustomer.title, QStringLiteral("Vevő: O'Brien Kft.     2024.03.05."));
    // The price list's first field is the name, so column() returns names and not article numbers.
    EXPECT_EQ(column(QStringLiteral("betarol.mdb"), byCustomer.recordSource), QStringList({"a", "b"}));
    // Without a filter the value is ignored, and the title is a fixed text with neither value nor
    // date.
    const auto all = priceListSelection(std::nullopt, QStringLiteral("ignored"), today);
    EXPECT_EQ(all.title, QStringLiteral("MINDEN ADAT"));
    EXPECT_EQ(column(QStringLiteral("betarol.mdb"), all.recordSource), QStringList({"a", "b", "c"}));
    const struct {
        MenuFilter filter;
        const char* title;
    } titles[] = {{MenuFilter::ArticleNumber, "Cikkszám: x     2024.03.05."},
                  {MenuFilter::Name, "Megnevezés: x     2024.03.05."},
                  {MenuFilter::TariffNumber, "Vámtarifaszám: x     2024.03.05."}};
    for (const auto& t : titles)
        EXPECT_EQ(priceListSelection(t.filter, QStringLiteral("x"), today).title, QString::fromUtf8(t.title));
    // The same value handling applies to the article number: P3 is the row named c, and the other
    // two stay out.
    EXPECT_EQ(column(QStringLiteral("betarol.mdb"), priceListSelection(MenuFilter::ArticleNumber, QStringLiteral("P3"), today).recordSource),
              QStringList({"c"}));
}

} // namespace
} // namespace vantor::articles
