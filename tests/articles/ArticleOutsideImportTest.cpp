/*
 * Checks the import of articles from .xlsx and .xls workbooks, from the reader up to the rows in
 * the table. Test workbooks are built in memory, often with one part of the package replaced by
 * handmade XML, and written to the harness folder; the file dialog is answered with their path.
 * Command1 reads the sheet into Grid1 and describes it in Label4, Command2 imports it, and a
 * closing notice counts imported and skipped rows. The fuzz test at the end leaves the window out
 * and calls readSpreadsheet directly with damaged files.
 */
#include "ArticleOutsideTestSupport.h"
#include "ExcelImportFormX.h"
#include "SpreadsheetReader.h"
#include "WorkbookWriter.h"

#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

#include <gtest/gtest.h>

#include <random>

namespace vantor::articles {
namespace {

using test::WorkbookRows;

// A header with a field in another case, an unknown name and the counter, then rows: two
// good ones, an empty one, one without a unit, one whose number does not fit NETTO, one whose
// number is too long for cikkszám.
const WorkbookRows kRows = {
    {QString("CIKKSZÁM"), QString("Megnevezés"), QString("mennyiségi egység"), QString("NETTO"),
     QString("Szín"), QString("Azonosító"), QString("AFA")},
    {QString("X1"), QString("Csavar"), QString("db"), 12.5, QString("piros"), 99.0, 27.0},
    {QString("X2"), QString("Anya \"M8\""), QString("db"), QString("3,5"), QVariant(), QVariant(),
     QVariant()},
    {},
    {QString("X3"), QString("Alátét"), QVariant(), 1.0},
    {QString("X4"), QString("Rugó"), QString("db"), QString("sok")},
    {QString(31, 'Y'), QString("Túl hosszú"), QString("db"), 1.0},
};

// Those rows and two that the article window would refuse: a negative VAT and a net price
// its box cannot show.
WorkbookRows withRefusedValues() {
    // kRows fills sheet rows 1 to 7, header and empty row included, so the two added here are rows
    // 8 and 9 in the skip messages.
    WorkbookRows rows = kRows;
    rows.push_back({QString("X6"), QString("Negatív ÁFA"), QString("db"), 10.0, QVariant(),
                    QVariant(), -5.0});
    rows.push_back({QString("X7"), QString("Nagy ár"), QString("db"), 1e300});
    return rows;
}

class ArticleOutsideImportTest : public ::testing::Test {
protected:
    // No articles are seeded, so a column read back holds only what the test itself put in.
    ArticleOutsideImportTest() {
        resetProgramValues();
        registerArticleWindows();
    }
    // Writes the bytes under the harness folder and returns the full path, ready to be given as
    // the file dialog's answer.
    QString file(const QString& name, const QByteArray& bytes) {
        const QString path = h.folder().filePath(name);
        test::writeFile(path, bytes);
        return path;
    }
    QStringList column(const QString& field) { return test::articleColumn(h, field); }

    vantor::test::WindowHarness h;
};

TEST_F(ArticleOutsideImportTest, BothFormatsMapTheHeaderSkipRowsAndCountThem) {
    // The same rows in both formats, so one set of expectations holds for either reader.
    const std::pair<const char*, QByteArray> files[] = {
        {"cikkek.xlsx", test::xlsxBytes(withRefusedValues())},
        {"cikkek.xls", test::xlsBytes(withRefusedValues())},
    };
    // An article whose number the first row repeats in another case.
    test::execRaw("betarol.mdb", "INSERT INTO Cikkszám (cikkszám, megnevezés) VALUES ('x1', 'Régi')");
    // Numbers are those of the sheet, with the header as row 1. Row 4 is empty: it is passed over
    // without a message and is not counted, which leaves two rows imported and five skipped.
    const QString skipped =
        "\n\nKihagyott sorok:"
        "\n5. sor: nincs kitöltve: mennyiségi egység"
        "\n6. sor: Adattípus-eltérés: a(z) NETTO mezőbe nem írható: sok"
        "\n7. sor: A mező túl kicsi a beírt adat tárolásához: cikkszám (legfeljebb 30 karakter)"
        "\n8. sor: Adattípus-eltérés: a(z) AFA mezőbe nem írható: -5"
        "\n9. sor: Adattípus-eltérés: a(z) NETTO mezőbe nem írható: 1e+300";
    // The texts differ because the second file meets the articles of the first. In round one only
    // x1 is there, matched to X1 without regard to case; in round two X2 is there as well. A
    // number already present is reported, yet its row is still imported.
    const QString ends[] = {
        "Importált sorok: 2, kihagyott sorok: 5." + skipped +
            "\n\nA törzsben már meglévő cikkszámmal importált sorok:\n2. sor: X1",
        "Importált sorok: 2, kihagyott sorok: 5." + skipped +
            "\n\nA törzsben már meglévő cikkszámmal importált sorok:\n2. sor: X1\n3. sor: X2",
    };
    int round = 0;
    for (const auto& [name, bytes] : files) {
        SCOPED_TRACE(name);
        ExcelImportFormX& window = h.open<ExcelImportFormX>();
        EXPECT_FALSE(h.find<QPushButton>("Command2")->isEnabled()) << "nothing to import yet";
        h.seam().answerFile(file(name, bytes));
        h.click("Command1");
        // A round leaves one notice behind, the closing one, so reading the file must not have
        // added to the count of finished rounds.
        ASSERT_TRUE(h.seam().notices().size() == static_cast<size_t>(round)) << "no refusal";
        // All nine sheet rows are shown, with the header, the empty row and those the import will
        // skip.
        EXPECT_EQ(h.find<QTableWidget>("Grid1")->rowCount(), 9);
        EXPECT_TRUE(h.find<QLabel>("Label4")->text().endsWith(
            "(nem mezőnevek): Szín; a(z) Azonosító oszlop kimarad, mert a tábla maga számozza."))
            << h.find<QLabel>("Label4")->text().toStdString();

        h.seam().answer(ui::NoticeAnswer::Ok);
        h.click("Command2");
        const ui::Notice& closing = h.seam().notices().back();
        EXPECT_EQ(closing.text, ends[round]);
        EXPECT_EQ(closing.icon, ui::NoticeIcon::Information);
        EXPECT_FALSE(h.find<QPushButton>("Command2")->isEnabled())
            << "a second press imports nothing";
        h.click("Command3");
        EXPECT_FALSE(window.isLoaded());
        ++round;
    }
    // The old article, then X1 and X2 once from each file: a repeated import adds rows and does
    // not overwrite.
    EXPECT_EQ(column("cikkszám"), QStringList({"x1", "X1", "X2", "X1", "X2"}));
    EXPECT_EQ(column("megnevezés"),
              QStringList({"Régi", "Csavar", "Anya \"M8\"", "Csavar", "Anya \"M8\""}));
    EXPECT_EQ(column("NETTO"), QStringList({"", "12,5", "3,5", "12,5", "3,5"}));
    EXPECT_EQ(column("AFA"), QStringList({"", "27", "", "27", ""}));
    // For X1 it is 12,5 * 1,27 = 15,875. X2 has no VAT in the sheet, so its gross stays empty.
    EXPECT_EQ(column("BRUTTO"), QStringList({"", "15,875", "", "15,875", ""}))
        << "the gross price as the save works it out, where net and VAT are above 0";
    // Index 1 is the first imported X1, whose sheet row carries 99 in the counter column.
    EXPECT_NE(column("Azonosító")[1], "99") << "the counter is left to the table";
}

TEST_F(ArticleOutsideImportTest, AHeaderWithoutTheRequiredFieldsImportsNothing) {
    h.open<ExcelImportFormX>();
    h.seam().answerFile(file("fej.xlsx", test::xlsxBytes({{QString("cikkszám"), QString("NETTO")},
                                                          {QString("X1"), 5.0}})));
    h.click("Command1");
    // Reading the sheet raised no notice; the missing fields are reported when the import is
    // pressed.
    h.seam().answer(ui::NoticeAnswer::Ok);
    h.click("Command2");
    EXPECT_TRUE(h.seam().notices().back().text.contains("megnevezés, mennyiségi egység"));
    EXPECT_TRUE(column("cikkszám").isEmpty());
    // No path stands for a dialog that was cancelled.
    h.seam().answerFile(std::nullopt);
    h.click("Command1");
    EXPECT_TRUE(h.find<QPushButton>("Command2")->isEnabled())
        << "a cancelled dialog keeps the sheet";
}

TEST_F(ArticleOutsideImportTest, DamagedAndHostileFilesAreRefusedWithAMessage) {
    QByteArray shared;
    // The sheet's XML is needed by itself so that one case can cut it off after 300 bytes inside
    // an otherwise whole package.
    const QByteArray sheet = test::xlsxSheetXml(kRows, &shared);
    // A zip keeps its directory at the end, so the first half of the package has lost it.
    const QByteArray good = test::xlsxBytes(kRows);
    // Each entity level multiplies by ten: a is 10 letters, b 100 and c 1000. The expansion is
    // kept small, so the case does not depend on the size limit.
    const QByteArray laughs =
        "<?xml version=\"1.0\"?><!DOCTYPE w [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b "
        "\"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\"><!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">]>"
        "<worksheet><sheetData><row><c t=\"inlineStr\"><is><t>&c;</t></is></c></row>"
        "</sheetData></worksheet>";
    // A tiny file whose r attribute alone puts an empty row at 2000000; the number must be checked
    // before rows are laid out up to it.
    QByteArray farRow = "<worksheet><sheetData><row r=\"2000000\"/></sheetData></worksheet>";
    // The second argument of xlsxBytes replaces the named part of the package and leaves the
    // others whole, so a case reaches the step it is meant for. In the shared string case the list
    // has one entry, index 0, while the sheet refers to further ones.
    const struct {
        const char* name;
        QString file;
        QByteArray bytes;
    } cases[] = {
        {"random bytes as .xlsx", "a.xlsx", QByteArray(4000, '\x5A')},
        {"random bytes as .xls", "a.xls", QByteArray(4000, '\x5A')},
        {"an empty file", "b.xlsx", QByteArray()},
        {"a truncated package", "c.xlsx", good.left(good.size() / 2)},
        {"a truncated .xls", "c.xls", test::xlsBytes(kRows).left(3000)},
        {"a package without the sheet", "d.xlsx", test::zipBytes({{"xl/workbook.xml", "<w/>"}})},
        {"entities in a DTD", "e.xlsx",
         test::xlsxBytes(kRows, {{"xl/worksheets/sheet1.xml", laughs}})},
        {"a row beyond the limit", "g.xlsx",
         test::xlsxBytes(kRows, {{"xl/worksheets/sheet1.xml", farRow}})},
        {"a shared string that does not exist", "h.xlsx",
         test::xlsxBytes(kRows, {{"xl/sharedStrings.xml", "<sst><si><t>x</t></si></sst>"}})},
        {"broken XML", "i.xlsx",
         test::xlsxBytes(kRows, {{"xl/worksheets/sheet1.xml", sheet.left(300)}})},
        {"a sheet that unpacks beyond the limit", "j.xlsx",
         test::xlsxBytes(kRows, {{"xl/worksheets/sheet1.xml",
                                  "<worksheet>" + QByteArray(70 * 1024 * 1024, ' ')}})},
        {"another file type", "k.csv", QByteArray("cikkszám;megnevezés\n")},
    };
    // One window serves all cases, so a refused file must also leave it fit for the next.
    ExcelImportFormX& window = h.open<ExcelImportFormX>();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        h.seam().answerFile(file(c.file, c.bytes));
        h.seam().answer(ui::NoticeAnswer::Ok);
        h.click("Command1");
        // The queued Ok is used up only if a notice appeared. Without this check a file accepted
        // in silence would be judged by the notice of the case before it.
        EXPECT_EQ(h.seam().pendingAnswers(), 0) << "the file is refused with a message";
        EXPECT_EQ(h.seam().notices().back().icon, ui::NoticeIcon::Exclamation);
        EXPECT_FALSE(h.find<QPushButton>("Command2")->isEnabled());
        EXPECT_TRUE(window.isLoaded());
    }
    EXPECT_TRUE(column("cikkszám").isEmpty());
}

TEST_F(ArticleOutsideImportTest, TextInRunsCounterColumnAndCellsBeyondTheColumnLimit) {
    // Texts in formatted runs, inline and shared, with a phonetic reading that is no part of
    // the text; a cell with data and an empty formatted one beyond column 256.
    const QByteArray shared =
        "<sst><si><t>cikkszám</t></si><si><t>megnevezés</t></si>"
        "<si><r><rPr><b/></rPr><t>menny</t></r><r><t>iségi egység</t></r></si>"
        "<si><t>Azonosító</t></si>"
        "<si><r><t>d</t></r><r><t>b</t></r><rPh sb=\"0\" eb=\"1\"><t>dí bí</t></rPh></si></sst>";
    // A cell with t="s" holds an index into the shared list, counted from 0, so C1 is the text
    // split over two runs and C2 is "db". Column IW is 9 * 26 + 23 = 257, the first beyond the
    // limit. XFD2 has a format but no value and is not counted as data.
    const QByteArray sheet =
        "<worksheet><sheetData><row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c>"
        "<c r=\"B1\" t=\"s\"><v>1</v></c><c r=\"C1\" t=\"s\"><v>2</v></c>"
        "<c r=\"D1\" t=\"s\"><v>3</v></c></row>"
        "<row r=\"2\"><c r=\"A2\" t=\"inlineStr\"><is><t>R1</t></is></c>"
        "<c r=\"B2\" t=\"inlineStr\"><is><r><t xml:space=\"preserve\">Első </t></r>"
        "<r><rPr><i/></rPr><t>második</t></r></is></c>"
        "<c r=\"C2\" t=\"s\"><v>4</v></c><c r=\"D2\"><v>77</v></c>"
        "<c r=\"IW2\"><v>1</v></c><c r=\"XFD2\" s=\"3\"/></row></sheetData></worksheet>";
    h.open<ExcelImportFormX>();
    h.seam().answerFile(
        file("futamok.xlsx", test::xlsxBytes({}, {{"xl/worksheets/sheet1.xml", sheet},
                                                  {"xl/sharedStrings.xml", shared}})));
    h.click("Command1");
    ASSERT_TRUE(h.seam().notices().empty()) << h.seam().notices().back().text.toStdString();
    const QString status = h.find<QLabel>("Label4")->text();
    EXPECT_TRUE(status.contains("a(z) Azonosító oszlop kimarad, mert a tábla maga számozza"))
        << status.toStdString();
    // The counter is a real field that is left out on purpose, so it must not be listed among the
    // unknown names.
    EXPECT_FALSE(status.contains("nem mezőnevek")) << status.toStdString();
    EXPECT_TRUE(status.contains("A(z) 256. oszlopon túli 1 kitöltött cella kimaradt."))
        << status.toStdString();
    // The cell in column 257 is counted in the status but does not widen the grid.
    EXPECT_EQ(h.find<QTableWidget>("Grid1")->columnCount(), 4);

    h.seam().answer(ui::NoticeAnswer::Ok);
    h.click("Command2");
    // The whole text is compared, so no list of skipped or repeated rows may follow the counts.
    EXPECT_EQ(h.seam().notices().back().text, "Importált sorok: 1, kihagyott sorok: 0.");
    // The runs are joined as they stand; the blank between the words comes from the first run,
    // which is marked to preserve it.
    EXPECT_EQ(column("megnevezés"), QStringList({"Első második"}));
    // The phonetic reading in the shared text is left out, or the unit would be longer than "db".
    EXPECT_EQ(column("mennyiségi egység"), QStringList({"db"}));
    EXPECT_NE(column("Azonosító"), QStringList({"77"}));
}

TEST_F(ArticleOutsideImportTest, AnEmptySheetIsSaidSoAndCannotBeImported) {
    // The more field is what Label4 adds after the fixed sentence. Column ZZZ is 18278, so the
    // third sheet has a filled cell but none within the 256 columns.
    const struct {
        const char* name;
        QByteArray sheet;
        const char* more;
    } cases[] = {
        {"no rows", "<worksheet><sheetData/></worksheet>", ""},
        {"empty formatted rows",
         "<worksheet><sheetData><row r=\"1\"><c r=\"A1\" s=\"2\"/></row>"
         "<row r=\"3\"/></sheetData></worksheet>",
         ""},
        {"a cell beyond the column limit only",
         "<worksheet><sheetData><row r=\"1\"><c "
         "r=\"ZZZ1\"><v>1</v></c></row></sheetData></worksheet>",
         " A(z) 256. oszlopon túli 1 kitöltött cella kimaradt."},
    };
    ExcelImportFormX& window = h.open<ExcelImportFormX>();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The same file is written anew in each round, and the open window reads it again.
        h.seam().answerFile(
            file("ures.xlsx", test::xlsxBytes({}, {{"xl/worksheets/sheet1.xml", c.sheet}})));
        h.click("Command1");
        // An empty sheet is a valid file: the window says so in Label4 and raises no notice.
        EXPECT_TRUE(h.seam().notices().empty());
        EXPECT_EQ(h.find<QLabel>("Label2")->text(), "ures.xlsx");
        EXPECT_EQ(h.find<QLabel>("Label4")->text(),
                  "A munkafüzet első munkalapja üres! Nincs mit importálni." +
                      QString::fromUtf8(c.more));
        EXPECT_FALSE(h.find<QPushButton>("Command2")->isEnabled());
    }
    h.seam().answer(ui::NoticeAnswer::Ok);
    // Called directly because Command2 is disabled, which shows that the command itself also
    // refuses an empty sheet.
    window.importCommand();
    EXPECT_EQ(h.seam().notices().back().text,
              "A munkafüzet első munkalapja üres! Nem történt importálás.");
}

// Mutated packages and workbooks: every outcome is a sheet or a message, never a crash or a
// hang; what reads is a list of rows that the import may take.
TEST(ArticleOutsideImportFuzz, MutatedWorkbooksNeverCrashOrHang) {
    vantor::test::DataFolder folder;
    // The fixed seed repeats the same sequence on the same standard library, so a failing round
    // number can be run again.
    std::mt19937 random(20240305);
    // Gives a number from 0 to n - 1. The distribution needs a range that is not empty, so 0 is
    // returned for n = 0, which occurs once a mutation has cut the data down to nothing.
    const auto below = [&random](qsizetype n) {
        return n <= 0 ? qsizetype(0)
                      : static_cast<qsizetype>(
                            std::uniform_int_distribution<qsizetype>(0, n - 1)(random));
    };
    QByteArray shared;
    const QByteArray sheet = test::xlsxSheetXml(kRows, &shared);
    // Fragments that mean something to the reader, so damage gets past the first syntax check more
    // often than random bytes would: unbalanced tags, a forbidden character reference, row number
    // 0, an index far beyond the shared list.
    const QByteArray tokens[] = {
        "<row>", "</row>", "<c t=\"s\">", "<v>",          "</v>",    "<c r=\"A1\">",    "<si>",
        "<t>",   "&amp;",  "&#0;",        "<!DOCTYPE x>", "r=\"0\"", "<v>99999999</v>", "<is><t>",
        "\"",    ">"};
    // Takes its argument by value, so the originals stay whole and damage does not add up from
    // round to round. One to six mutations are applied one after another.
    const auto mutate = [&](QByteArray data) {
        const int mutations = 1 + static_cast<int>(below(6));
        for (int m = 0; m < mutations; ++m) {
            // May equal the size, which is a valid place to insert at the end; only the overwrite
            // in case 0 has to exclude it.
            const qsizetype at = below(data.size() + 1);
            switch (below(5)) {
            case 0:
                if (at < data.size())
                    data[at] = static_cast<char>(below(256));
                break;
            case 1:
                data.insert(at, tokens[below(std::size(tokens))]);
                break;
            case 2:
                data.remove(at, below(40));
                break;
            case 3:
                // Copies up to 79 bytes to another place, which repeats or nests pieces of valid
                // content.
                data.insert(at, data.mid(below(data.size()), below(80)));
                break;
            case 4:
                data.truncate(at);
                break;
            }
        }
        return data;
    };
    const QByteArray xls = test::xlsBytes(kRows);
    const QString path = folder.filePath("f.xlsx");
    const QString xlsPath = folder.filePath("f.xls");
    int read = 0;
    // A round makes four reads, so 600 rounds give 2400. They aim at different depths: damaged XML
    // in a whole package, a damaged package, a damaged .xls and plain noise.
    for (int round = 0; round < 600; ++round) {
        SCOPED_TRACE(round);
        QString error;
        test::writeFile(path, test::xlsxBytes(kRows, {{"xl/worksheets/sheet1.xml", mutate(sheet)},
                                                      {"xl/sharedStrings.xml", mutate(shared)}}));
        if (readSpreadsheet(path, &error)) {
            ++read;
        } else {
            // A failed read must give a reason, since the window has nothing else to show the
            // user.
            EXPECT_FALSE(error.isEmpty());
        }
        // Here the finished zip is damaged, so the unpacking is tried and not just the XML behind
        // it.
        test::writeFile(path, mutate(test::xlsxBytes(kRows)));
        if (!readSpreadsheet(path, &error)) {
            EXPECT_FALSE(error.isEmpty());
        }
        test::writeFile(xlsPath, mutate(xls));
        if (!readSpreadsheet(xlsPath, &error)) {
            EXPECT_FALSE(error.isEmpty());
        }
        // 0 to 4999 bytes, so an empty file can occur too.
        QByteArray noise(below(5000), '\0');
        for (char& b : noise)
            b = static_cast<char>(below(256));
        test::writeFile(xlsPath, noise);
        if (!readSpreadsheet(xlsPath, &error)) {
            EXPECT_FALSE(error.isEmpty());
        }
    }
    // Guards the test itself: if no file were readable, the rounds would only exercise the early
    // refusals.
    EXPECT_GT(read, 0) << "some mutations leave a readable sheet";
}

} // namespace
} // namespace vantor::articles
