/*
 * Checks the two kinds of report, a table bound to a data source and a designed layout filled from
 * a report command, from the stored rows to the positions of the texts on paper. Rows go in
 * through recordsets or plain SQL, a report is built over them, and it is then either shown in a
 * preview that a hook operates or recorded page by page for measuring. The seam stands for the
 * printer and the notice boxes and keeps the printed jobs both as text and as recorded pages. A
 * hook or PreviewDriver must exist before the call that opens a modal preview, and the printer
 * state and answers must be set before the print. Much of the checking is geometric: page breaks,
 * columns, rules and the foot.
 */
#include "DataFolder.h"
#include "PageRecorder.h"
#include "Legibility.h"
#include "ScriptedSeam.h"

#include "core/HungarianFormat.h"
#include "core/ProgramValues.h"
#include "recordset/DataSource.h"
#include "recordset/Database.h"
#include "recordset/Recordset.h"
#include "ui/PrintBoundReport.h"
#include "ui/PrintModal.h"
#include "ui/ProgramLook.h"
#include "ui/ReportData.h"
#include "ui/ReportPages.h"
#include "ui/ReportPreview.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDate>
#include <QDialog>
#include <QLabel>
#include <QTest>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <functional>
#include <utility>

namespace vantor {
namespace {

// Answers each report preview with the next scripted button ("PrintButton" or
// "CloseButton"; closing once the script is used up) and keeps the previews' captions.
class PreviewDriver {
public:
    // Presses scripted buttons until the dialog closes or the script is empty. With
    // {"PrintButton", "CloseButton"} and a printer that is not ready, the print leaves the preview
    // open and the second button closes it; after a successful print the loop ends with the first.
    // The lambda holds this object's address, so a driver has to stay where it was built.
    explicit PreviewDriver(std::deque<QString> buttons = {})
        : m_hook([this, buttons](QDialog& dialog) mutable {
              m_captions << dialog.windowTitle();
              do {
                  const QString name =
                      buttons.empty() ? QStringLiteral("CloseButton") : buttons.front();
                  if (!buttons.empty())
                      buttons.pop_front();
                  // The name must be that of a button in the dialog: findChild() gives null for an
                  // unknown one, and the result is used at once.
                  dialog.findChild<QAbstractButton*>(name)->click();
              } while (dialog.isVisible() && !buttons.empty());
          }) {}

    QStringList m_captions;

private:
    // Declared after the captions, so it is built after them and destroyed before them, and the
    // hook cannot write into a list that is gone.
    ui::PrintModalHook m_hook;
};

// The page's foot holds its number alone.
void expectPageNumber(const test::RecordedPage& page, std::size_t number) {
    // The foot is the strip between the body's lower edge and the paper's. A failed ASSERT leaves
    // just this helper, so a caller's loop goes on to its next page.
    const auto footer = page.textsBetween(page.body.bottom(), page.size.height());
    ASSERT_EQ(footer.size(), 1u);
    EXPECT_EQ(footer[0].text, QString::number(number)) << "page numbers run through the report";
}

class PrintReportTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetProgramValues();
        Status status;
        m_database = Database::open(QStringLiteral("Vantor.nlb"), &status);
        ASSERT_TRUE(m_database) << status.text().toStdString();
    }

    // Partners added here share the recordID 7, so tests that need to tell rows apart by number
    // use fillPartners() instead. An ASSERT in this helper ends the helper, not the test that
    // called it.
    void addPartner(const QString& name, const QString& address) {
        Status status;
        auto set = m_database->openRecordset(QStringLiteral("beraktar"), &status);
        ASSERT_TRUE(set);
        ASSERT_TRUE(set->addNew().ok());
        ASSERT_TRUE(set->setField(QStringLiteral("BerNev"), Value::text(name)).ok());
        ASSERT_TRUE(set->setField(QStringLiteral("BerCim"), Value::text(address)).ok());
        ASSERT_TRUE(set->setField(QStringLiteral("recordID"), Value::int32(7)).ok());
        ASSERT_TRUE(set->update().ok());
    }

    // The date is stored as its serial number. TávolságKm is left unset, which lets the tests see
    // how a report prints a field without a value.
    void addReading(const QString& driver, const QDate& date, double km) {
        Status status;
        auto set = m_database->openRecordset(QStringLiteral("UtakKilometerNyt"), &status);
        ASSERT_TRUE(set);
        ASSERT_TRUE(set->addNew().ok());
        ASSERT_TRUE(set->setField(QStringLiteral("VezetöNeve"), Value::text(driver)).ok());
        ASSERT_TRUE(set->setField(QStringLiteral("Dátum"), Value::date(dateSerial(date))).ok());
        ASSERT_TRUE(set->setField(QStringLiteral("KMÁllás"), Value::real(km)).ok());
        ASSERT_TRUE(set->update().ok());
    }

    static ui::ReportItem item(const QString& caption, const QString& field,
                               const QString& suffix = QString()) {
        return ui::ReportItem{caption, field, suffix, false};
    }

    // One record becomes a block of three lines: date and driver side by side, then the reading,
    // then the distance with ".-" behind it. The page tests recognise a whole block by this order
    // of captions. Callers get a copy and may change it freely.
    static ui::DataReportLayout kmLayout() {
        ui::DataReportLayout layout;
        layout.previewCaption = QStringLiteral("Kilométer nyilvántartás szerinti lekérdezés");
        layout.pageHeaderRule = true;
        layout.detail = {
            {item(QStringLiteral("Dátum:"), QStringLiteral("Dátum")),
             item(QStringLiteral("Gépkocsi vezető neve:"), QStringLiteral("VezetöNeve"))},
            {item(QStringLiteral("Kilométer óra állása:"), QStringLiteral("KMÁllás"))},
            {item(QStringLiteral("Távolság (km):"), QStringLiteral("TávolságKm"),
                  QStringLiteral(".-"))},
        };
        return layout;
    }

    // Destroyed in reverse order: the database goes before the seam and the folder object.
    test::DataFolder m_folder;
    test::ScriptedSeam m_seam;
    std::shared_ptr<Database> m_database;
};

TEST_F(PrintReportTest, BoundReportPrintsTheTitleAndTheRows) {
    // The ampersand, angle brackets and apostrophe must reach the paper as typed, so a report that
    // treated its values as markup would fail on these names.
    addPartner(QStringLiteral("Kovács & Társa <Kft>"), QStringLiteral("Fő utca 1."));
    addPartner(QStringLiteral("O'Brien Bt."), QString());
    DataSource source(QStringLiteral("Beraktarozok"));
    source.setDatabaseName(QStringLiteral("Vantor.nlb"));
    source.setRecordSource(QStringLiteral("beraktar"));
    ASSERT_TRUE(source.refresh().ok());
    // The current row is moved off the first one. The report must still begin with the first row,
    // and the set must stand on index 1 again afterwards.
    ASSERT_TRUE(source.recordset()->moveLast().ok());

    PreviewDriver driver({QStringLiteral("PrintButton")});
    ui::BoundReportOptions options;
    options.caption = QStringLiteral("Szerelők adatai nyomtatás - Vantor");
    // True means printed. The driver presses print once, and the job recorded by the seam is the
    // proof behind the return value.
    EXPECT_TRUE(ui::PrintBoundReport(source, QStringLiteral("PARTNEREK 2024"), options));

    EXPECT_EQ(driver.m_captions, QStringList{options.caption});
    ASSERT_EQ(m_seam.printed().size(), 1);
    const QString text = m_seam.printed()[0];
    EXPECT_TRUE(text.startsWith(QStringLiteral("PARTNEREK 2024"))) << text.toStdString();
    for (const char* expected :
         {"BerNev", "RecordID", "Kovács & Társa <Kft>", "Fő utca 1.", "O'Brien Bt.", "7"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected;
    // indexOf() gives -1 for a missing text, which could pass this comparison; the loop above has
    // already made sure that both names are there.
    EXPECT_LT(text.indexOf(QStringLiteral("Kovács")), text.indexOf(QStringLiteral("O'Brien")))
        << "rows in the set's order";
    EXPECT_EQ(source.recordset()->currentIndex(), 1) << "the current row does not move";
}

TEST_F(PrintReportTest, BoundReportColumnsAndAFailedOrSkippedPrint) {
    addPartner(QStringLiteral("Alfa"), QStringLiteral("Kő utca 2."));
    DataSource source;
    source.setDatabaseName(QStringLiteral("Vantor.nlb"));
    source.setRecordSource(QStringLiteral("beraktar"));
    ASSERT_TRUE(source.refresh().ok());

    ui::BoundReportOptions columns;
    // The list both chooses the columns and orders them: BerFax is left out, and the address comes
    // before the name.
    columns.columns = {QStringLiteral("BerCim"), QStringLiteral("BerNev")};
    const QString text = ui::BoundReport(source.recordset(), QStringLiteral("T"), columns).plainText();
    EXPECT_FALSE(text.contains(QStringLiteral("BerFax")));
    EXPECT_LT(text.indexOf(QStringLiteral("Kő utca")), text.indexOf(QStringLiteral("Alfa")))
        << "the given column order";

    {
        PreviewDriver driver({QStringLiteral("CloseButton")});
        // Closing the preview without printing counts as not printed, so a caller can tell it from
        // a finished job by the result.
        EXPECT_FALSE(ui::PrintBoundReport(source, QStringLiteral("T")));
        EXPECT_TRUE(m_seam.printed().isEmpty());
    }
    {
        m_seam.setPrinterReady(false);
        m_seam.answer(ui::NoticeAnswer::Ok);
        // The failed print shows its notice and leaves the preview open, so the script needs a
        // second button to close it. The result stays false although print was pressed.
        PreviewDriver driver({QStringLiteral("PrintButton"), QStringLiteral("CloseButton")});
        EXPECT_FALSE(ui::PrintBoundReport(source, QStringLiteral("T")))
            << "a failed print is not reported as printed";
        ASSERT_EQ(m_seam.notices().size(), 1u);
        EXPECT_EQ(m_seam.notices()[0].text, QStringLiteral("A nyomtató nincs készenlétben!"));
        EXPECT_EQ(m_seam.notices()[0].title, QStringLiteral("FIGYELEM!"));
        EXPECT_FALSE(m_seam.busyPointer());
    }
}

// The rows print as stored: typing on the current row is stored first; typing that cannot be
// stored is told once and nothing is shown, the typing kept.
TEST_F(PrintReportTest, BoundReportStoresTheTypingFirst) {
    addPartner(QStringLiteral("Alfa"), QStringLiteral("Kő utca 2."));
    DataSource source;
    source.setDatabaseName(QStringLiteral("Vantor.nlb"));
    source.setRecordSource(QStringLiteral("beraktar"));
    ASSERT_TRUE(source.refresh().ok());
    // Stands for a name typed on the form and not yet stored. The report reads stored rows, so it
    // has to save this value before it can print "Béta".
    source.setPendingValue(QStringLiteral("BerNev"), Value::text(QStringLiteral("Béta")));
    {
        // The block ends this driver before the next one is made, so the refused print below meets
        // just the driver whose captions are checked.
        PreviewDriver driver({QStringLiteral("PrintButton")});
        EXPECT_TRUE(ui::PrintBoundReport(source, QStringLiteral("T")));
    }
    ASSERT_EQ(m_seam.printed().size(), 1);
    EXPECT_TRUE(m_seam.printed()[0].contains(QStringLiteral("Béta")));
    EXPECT_FALSE(source.hasPendingEdit());

    // A value the field does not accept. Storing it fails inside PrintBoundReport, which names the
    // field in one notice, opens no preview and leaves the edit pending, so the user can correct
    // it.
    source.setPendingValue(QStringLiteral("BerIrszam"), Value::text(QStringLiteral("123456789")));
    m_seam.answer(ui::NoticeAnswer::Ok);
    PreviewDriver driver;
    EXPECT_FALSE(ui::PrintBoundReport(source, QStringLiteral("T")));
    EXPECT_TRUE(driver.m_captions.isEmpty()) << "no preview";
    ASSERT_EQ(m_seam.notices().size(), 1u);
    EXPECT_TRUE(m_seam.notices()[0].text.contains(QStringLiteral("BerIrszam")));
    EXPECT_TRUE(source.hasPendingEdit());
}

TEST_F(PrintReportTest, DataReportReadsTheTableAfreshAndClosesItsSet) {
    addReading(QStringLiteral("Kiss Péter"), QDate(2024, 3, 5), 44444);
    // The file name is written in another case than in SetUp(), and open() must find the database
    // all the same.
    ui::ReportCommand command(QStringLiteral("vantor.nlb"), QStringLiteral("UtakKilometerNyt"));
    ASSERT_TRUE(command.open().ok());
    // Added after the command opened its set. The row must still be on paper, so ShowDataReport
    // may not print from the set as it was first read.
    addReading(QStringLiteral("Nagy Éva"), QDate(2024, 3, 6), 45678.5);

    PreviewDriver driver({QStringLiteral("PrintButton")});
    QStringList order;
    ui::DataReportOptions options;
    // Notes the number of jobs and the state of the pointer at the moment the step runs.
    // "after:1:1" thus says that the print was already done and the hourglass still on; both could
    // not be told after the call has returned.
    options.afterPreview = [&] {
        order
            << QStringLiteral("after:%1:%2").arg(m_seam.printed().size()).arg(m_seam.busyPointer());
    };
    EXPECT_TRUE(ui::ShowDataReport(command, kmLayout(),
                                   QStringLiteral("Összes kilométer, fogyasztás: 1234 km, 92,55 L"),
                                   options));

    EXPECT_FALSE(command.isOpen()) << "the command's set is closed after the preview";
    EXPECT_EQ(order, QStringList{QStringLiteral("after:1:1")})
        << "the step runs after the preview, under the hourglass";
    EXPECT_FALSE(m_seam.busyPointer());
    EXPECT_EQ(driver.m_captions,
              QStringList{QStringLiteral("Kilométer nyilvántartás szerinti lekérdezés")});
    ASSERT_EQ(m_seam.printed().size(), 1);
    const QString text = m_seam.printed()[0];
    // The values print in Hungarian form: the date as 2024.03.05., the reading 45678.5 with a
    // decimal comma, and 44444 without decimals. The distance has no value, so its suffix follows
    // the caption directly.
    for (const QString& expected :
         {QStringLiteral("Összes kilométer, fogyasztás: 1234 km, 92,55 L"),
          QStringLiteral("Dátum: 2024.03.05."),
          QStringLiteral("Gépkocsi vezető neve: Kiss Péter"),
          QStringLiteral("Kilométer óra állása: 44444"),
          QStringLiteral("Gépkocsi vezető neve: Nagy Éva"),
          QStringLiteral("Kilométer óra állása: 45678,5"), QStringLiteral("Távolság (km):.-")})
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << "\nin:\n"
                                             << text.toStdString();
}

TEST_F(PrintReportTest, LongDataReportIsOneJobPagedThroughWithWholeBlocks) {
    // Long enough for many pages; a long name wraps, so that blocks differ in height.
    const int rows = 250;
    db::DbError error;
    // The recursive query counts i from 1 to 250 and inserts the rows in a single statement, with
    // i both in the driver's name and as the reading. Multiples of 7 get the long name, 35 rows in
    // all. Dátum stays empty, so its caption stands alone on the page.
    ASSERT_TRUE(m_database->connection().exec(
        QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
            "INSERT INTO UtakKilometerNyt (\"VezetöNeve\", \"KMÁllás\") "
            "SELECT CASE WHEN i % 7 = 0 THEN 'Vezető ' || i || ' ' || "
            "'hosszú nevű gépkocsivezető a telephely szerinti nyilvántartásban' "
            "ELSE 'Vezető ' || i END, i FROM n")
            .arg(rows),
        &error))
        << error.message.toStdString();
    ui::ReportCommand command(QStringLiteral("Vantor.nlb"), QStringLiteral("UtakKilometerNyt"));
    ui::DataReportLayout layout = kmLayout();
    layout.footer.pageNumber = true;
    int previewPages = 0;
    QStringList labels;
    // Reads the page label on opening, pages to the end, and presses next once more to see that it
    // stays there. With 12 pages that is 11 clicks and then one extra, so the label must read "12.
    // / 12" twice. The job is printed from the last page and must still hold the whole report.
    ui::PrintModalHook hook([&](QDialog& dialog) {
        auto& preview = static_cast<ui::ReportPreviewDialog&>(dialog);
        auto* label = preview.findChild<QLabel*>(QStringLiteral("PageLabel"));
        previewPages = preview.pages().pageCount();
        labels << label->text();
        for (int page = 1; page < previewPages; ++page)
            preview.findChild<QAbstractButton*>(QStringLiteral("NextButton"))->click();
        labels << label->text();
        preview.findChild<QAbstractButton*>(QStringLiteral("NextButton"))->click();
        labels << label->text();
        preview.findChild<QAbstractButton*>(QStringLiteral("PrintButton"))->click();
    });
    EXPECT_TRUE(ui::ShowDataReport(command, layout, QStringLiteral("ÖSSZES"), {}));

    ASSERT_EQ(m_seam.printed().size(), 1) << "one report, one print job";
    const std::vector<test::RecordedPage>& pages = m_seam.printedPages()[0];
    ASSERT_GT(pages.size(), 5u);
    // The preview opens before the whole is laid out; it pages to the report's last page.
    ASSERT_GT(previewPages, 5);
    const QString count = QString::number(previewPages);
    EXPECT_EQ(labels, QStringList({"1. / …", count + ". / " + count, count + ". / " + count}));

    // The number of the next row due. It runs on across the pages, so a row lost or repeated at a
    // page break puts the following checks out of step.
    int expected = 1;
    for (std::size_t i = 0; i < pages.size(); ++i) {
        SCOPED_TRACE(i);
        const test::RecordedPage& page = pages[i];
        expectPageNumber(page, i + 1);

        // The page header's rule stands on every page above the first block.
        const std::vector<QLineF> rules = page.horizontalLines();
        ASSERT_FALSE(rules.empty());
        EXPECT_NEAR(std::abs(rules[0].dx()), page.body.width(), 2);
        const double firstBlock = page.find(QStringLiteral("Dátum:")).box.top();
        EXPECT_LT(rules[0].y1(), firstBlock);
        if (i == 0)
            EXPECT_GT(rules[0].y1(), page.find(QStringLiteral("ÖSSZES")).box.bottom())
                << "on the first page under the report header";

        // Every block whole on its page: its lines in order, the rows in the set's order.
        std::vector<test::RecordedPage::Text> lines;
        // Texts below the body belong to the foot; left in, the page number would mix with the
        // lines of the blocks.
        for (const auto& text : page.texts)
            if (text.box.bottom() <= page.body.bottom())
                lines.push_back(text);
        // Orders the texts as they are read: by line, then from left to right. Bottoms are rounded
        // because texts on one line can differ by a fraction, and an exact comparison would then
        // let that fraction decide instead of the left edge.
        std::sort(lines.begin(), lines.end(), [](const auto& a, const auto& b) {
            return std::make_pair(qRound(a.box.bottom()), a.box.left()) <
                   std::make_pair(qRound(b.box.bottom()), b.box.left());
        });
        // Takes the first letter of a caption for a line of a block, so a whole block reads DGKT.
        // The second line of a wrapped name begins with no caption and adds nothing.
        QString sequence;
        for (const auto& text : lines)
            for (const char* caption :
                 {"Dátum:", "Gépkocsi vezető neve:", "Kilométer óra", "Távolság"})
                if (text.text.startsWith(QString::fromUtf8(caption)))
                    sequence += QString::fromUtf8(caption).at(0);
        // The division drops a remainder: a page with ten letters would be compared with DGKTDGKT,
        // eight letters, and fail. A block cut by the page break is found this way.
        EXPECT_EQ(sequence, QStringLiteral("DGKT").repeated(sequence.size() / 4))
            << "a page holds whole blocks only";
        for (int block = 0; block < sequence.size() / 4; ++block, ++expected) {
            // The text that is the words given, or starts with them.
            auto line = [&page](const QString& words) {
                // The words must be the whole text or be followed by a blank, so that "Vezető 1"
                // does not match "Vezető 10" but does match the long name that goes on after the
                // number.
                for (const auto& text : page.texts)
                    if (text.text == words || text.text.startsWith(words + QLatin1Char(' ')))
                        return text;
                return test::RecordedPage::Text{};
            };
            const auto driver =
                line(QStringLiteral("Gépkocsi vezető neve: Vezető %1").arg(expected));
            const auto reading = line(QStringLiteral("Kilométer óra állása: %1").arg(expected));
            ASSERT_FALSE(driver.text.isEmpty()) << expected;
            ASSERT_FALSE(reading.text.isEmpty()) << expected;
            EXPECT_LT(driver.box.top(), reading.box.top()) << expected;
        }
    }
    // The counter stands one past the last row found, 251 for 250 rows, so rows missing at the end
    // are noticed too.
    EXPECT_EQ(expected, rows + 1) << "every row once, in order";
}

TEST_F(PrintReportTest, DataReportWithoutItsTableShowsNoPreview) {
    ui::ReportCommand command(QStringLiteral("Vantor.nlb"), QStringLiteral("NincsIlyenTabla"));
    PreviewDriver driver;
    bool ran = false;
    ui::DataReportOptions options;
    options.setPointer = false;
    // The step has to run even when the table cannot be opened, since a caller may tidy up in it.
    // The failure itself comes back as the result, without a preview and without a notice.
    options.afterPreview = [&] { ran = true; };
    EXPECT_FALSE(ui::ShowDataReport(command, kmLayout(), QStringLiteral("T"), options));
    EXPECT_TRUE(driver.m_captions.isEmpty());
    EXPECT_TRUE(ran) << "the caller's step still runs";
    EXPECT_FALSE(command.isOpen());
    EXPECT_TRUE(m_seam.notices().empty());
}

TEST_F(PrintReportTest, DataReportPagesKeepTheirColumnsRulesAndFooter) {
    // Three names of very different length in the left-to-right flow of the first line; their
    // captions must nevertheless start at one x.
    addReading(QStringLiteral("K"), QDate(2024, 3, 5), 1);
    addReading(QStringLiteral("Egy nagyon hosszú nevű gépkocsivezető"), QDate(2024, 3, 6), 123456);
    addReading(QStringLiteral("Kovács"), QDate(2024, 3, 7), 7.4);
    ui::ReportCommand command(QStringLiteral("Vantor.nlb"), QStringLiteral("UtakKilometerNyt"));
    ASSERT_TRUE(command.open().ok());
    ui::DataReportLayout layout = kmLayout();
    layout.heading = QStringLiteral("FEJLÉC");
    layout.centred = true;
    layout.pageHeaderRule = false;
    layout.ruleAfterEachRow = true;
    // With its three settings on, the footer shows a page number, the date and a frame, which the
    // checks at the end take one by one.
    layout.footer = {true, true, true};
    // Second line, first item, which is the reading: 123456 prints as 123456,00 and 7.4 as 7,40.
    layout.detail[1][0].decimals = 2;
    const std::vector<test::RecordedPage> pages =
        test::recordReportPages(ui::DataReport(command.recordset(), layout, QStringLiteral("CÍM")));
    ASSERT_EQ(pages.size(), 1u);
    const test::RecordedPage& page = pages[0];
    const double middle = page.size.width() / 2;

    for (const char* centred : {"FEJLÉC", "CÍM"})
        EXPECT_NEAR(page.find(QString::fromUtf8(centred)).box.center().x(), middle, 1) << centred;

    std::vector<double> driverColumn;
    for (const auto& text : page.texts)
        if (text.text.startsWith(QStringLiteral("Gépkocsi vezető neve:")))
            driverColumn.push_back(text.box.left());
    ASSERT_EQ(driverColumn.size(), 3u);
    EXPECT_DOUBLE_EQ(driverColumn[0], driverColumn[1]) << "the right-hand column starts at one x";
    EXPECT_DOUBLE_EQ(driverColumn[0], driverColumn[2]);
    EXPECT_FALSE(page.find(QStringLiteral("123456,00")).text.isEmpty()) << "two decimals";
    EXPECT_FALSE(page.find(QStringLiteral("7,40")).text.isEmpty());

    // Three records give at least three rules. A line may be drawn from either end, so the smaller
    // x is compared with the left margin and the larger with the right one.
    const std::vector<QLineF> rules = page.horizontalLines();
    ASSERT_GE(rules.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(std::min(rules[i].x1(), rules[i].x2()), page.body.left(), 2) << i;
        EXPECT_NEAR(std::max(rules[i].x1(), rules[i].x2()), page.body.right(), 2)
            << "a rule spans the page between its margins";
    }

    ASSERT_EQ(page.frames.size(), 1u) << "the framed footer";
    const QRectF frame = page.frames[0];
    EXPECT_GT(frame.top(), page.body.bottom() - 1);
    // The frame holds two texts. "1" can only be the page number, and the other must then be
    // today's date in the program's own format.
    const auto number = page.textsBetween(frame.top(), frame.bottom());
    ASSERT_EQ(number.size(), 2u);
    for (const auto& text : number) {
        EXPECT_TRUE(frame.contains(text.box)) << text.text.toStdString();
        if (text.text == QStringLiteral("1"))
            EXPECT_NEAR(text.box.center().x(), middle, 1) << "the page number is centred";
        else
            EXPECT_EQ(text.text, formatDate(todaySerial())) << "and the date stands at the left";
    }
    // The first text of the footer has to begin within a quarter of the half page: on a page 800
    // wide the middle is 400 and the limit 100.
    EXPECT_LT(number[0].box.left(), middle / 4);

    // Without a footer nothing stands under the body.
    layout.footer = {false, false, false};
    // The second report is built over the same set as the first, which works because a report does
    // not use the set up.
    const test::RecordedPage barePage = test::recordReportPages(
        ui::DataReport(command.recordset(), layout, QStringLiteral("CÍM")))[0];
    EXPECT_TRUE(barePage.frames.empty());
    EXPECT_TRUE(barePage.textsBetween(barePage.body.bottom(), barePage.size.height()).empty());
}

TEST_F(PrintReportTest, BoundReportKeepsTitleBlanksAndAWideTableOnThePage) {
    Status status;
    auto set = m_database->openRecordset(QStringLiteral("Utak"), &status);
    ASSERT_TRUE(set);
    ASSERT_TRUE(set->addNew().ok());
    ASSERT_TRUE(set->setField(QStringLiteral("Honnan"), Value::text(QStringLiteral("Budapest, Fő utca 12."))).ok());
    // Given two decimals below, so 9.3 has to print as 9,30. The fields not set in this record
    // matter as well: they decide which columns are left out.
    ASSERT_TRUE(set->setField(QStringLiteral("IndulásIdeje"), Value::real(9.3)).ok());
    ASSERT_TRUE(set->setField(QStringLiteral("Megnevezés"),
                              Value::text(QStringLiteral("Szállítás a megrendelő telephelyére"))).ok());
    ASSERT_TRUE(set->update().ok());
    DataSource source;
    source.setDatabaseName(QStringLiteral("Vantor.nlb"));
    source.setRecordSource(QStringLiteral("Utak"));
    ASSERT_TRUE(source.refresh().ok());

    ui::BoundReportOptions options;
    // Leaves out the columns that hold no value in any row; what remains must fit the width of one
    // page. Napidijas was not set here, yet it prints as "Nem" and keeps its column.
    options.dataColumnsOnly = true;
    options.decimals[QStringLiteral("IndulásIdeje")] = 2;
    options.headings[QStringLiteral("Napidijas")] = QStringLiteral("Napidíjas");
    // The run of five blanks inside the title is what is tested; a layout that joins blanks would
    // shorten it.
    const QString title = QStringLiteral("Cikkszám: A-1     2024.03.05.");
    const std::vector<test::RecordedPage> pages =
        test::recordReportPages(ui::BoundReport(source.recordset(), title, options), true);
    ASSERT_EQ(pages.size(), 1u);
    const test::RecordedPage& page = pages[0];
    EXPECT_EQ(page.find(QStringLiteral("Cikkszám")).text, title) << "the title keeps its blanks";
    for (const char* whole : {"Budapest, Fő utca 12.", "Szállítás a megrendelő telephelyére",
                              "IndulásIdeje", "Megnevezés", "Napidíjas", "9,30", "Nem"}) {
        const auto text = page.find(QString::fromUtf8(whole));
        EXPECT_FALSE(text.text.isEmpty()) << whole << ": on one line, whole";
        EXPECT_LE(text.box.right(), page.body.right() + 1) << whole;
    }
    EXPECT_TRUE(page.find(QStringLiteral("CsoportAzonositó")).text.isEmpty())
        << "a field empty in every row is left out";
    EXPECT_TRUE(page.find(QStringLiteral("False")).text.isEmpty()) << "a Boolean prints in words";
    EXPECT_FALSE(page.textsOverlap());

    // Wider than the page: nothing is drawn smaller; the columns go on over further pages,
    // each part beside the key columns, every heading once.
    options.dataColumnsOnly = false;
    options.keyColumns = {QStringLiteral("Dátum"), QStringLiteral("Honnan")};
    const std::vector<test::RecordedPage> widePages =
        test::recordReportPages(ui::BoundReport(source.recordset(), title, options), true);
    ASSERT_GT(widePages.size(), 1u);
    QStringList headings;
    for (const test::RecordedPage& wide : widePages) {
        EXPECT_TRUE(wide.textsSmallerThan(7).empty());
        EXPECT_FALSE(wide.textsOverlap());
        EXPECT_EQ(wide.find(QStringLiteral("Budapest")).text,
                  QStringLiteral("Budapest, Fő utca 12."));
        for (const auto& text : wide.texts) {
            // A text must lie within the body, with one unit of tolerance for rounding, or belong
            // to the foot below it. Nothing may run out at the side.
            EXPECT_TRUE(wide.body.adjusted(-1, -1, 1, 1).contains(text.box) ||
                        text.box.top() >= wide.body.bottom())
                << text.text.toStdString();
            // The key columns come again on the further pages, so their headings are left out of
            // the list. What is gathered here must occur once over the whole report, the value
            // 9,30 included.
            if (text.text != QStringLiteral("Honnan") && text.text != QStringLiteral("Dátum"))
                headings << text.text;
        }
    }
    for (const char* heading : {"CsoportAzonositó", "NapidíjPénznem", "Napidíjas", "9,30"})
        EXPECT_EQ(headings.count(QString::fromUtf8(heading)), 1) << heading;
}

TEST_F(PrintReportTest, ReportFieldTextSaysYesOrNoInWords) {
    Status status;
    auto set = m_database->openRecordset(QStringLiteral("Utak"), &status);
    ASSERT_TRUE(set);
    for (const bool flag : {true, false}) {
        ASSERT_TRUE(set->addNew().ok());
        ASSERT_TRUE(set->setField(QStringLiteral("Napidijas"), Value::boolean(flag)).ok());
        ASSERT_TRUE(set->update().ok());
    }
    DataSource source;
    source.setDatabaseName(QStringLiteral("Vantor.nlb"));
    // A query serves as record source as well as a table name, and it narrows the report to one
    // column. The plain text is then short enough to compare whole: title, heading and one line to
    // a row.
    source.setRecordSource(QStringLiteral("select Napidijas from Utak"));
    ASSERT_TRUE(source.refresh().ok());
    const QString text = ui::BoundReport(source.recordset(), QStringLiteral("T")).plainText();
    EXPECT_EQ(text, QStringLiteral("T\nNapidijas\nIgen\nNem"));
}

// A partners table of `rows` rows "Partner 1".. with their numbers as recordID.
void fillPartners(Database& database, int rows) {
    db::DbError error;
    // Row 3 becomes "Partner 3", "Fő utca 3." and recordID 3. One statement writes the rows, which
    // keeps tests with thousands of them quick.
    ASSERT_TRUE(database.connection().exec(
        QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                       "INSERT INTO beraktar (\"BerNev\", \"BerCim\", \"recordID\") "
                       "SELECT 'Partner ' || i, 'Fő utca ' || i || '.', i FROM n")
            .arg(rows),
        &error))
        << error.message.toStdString();
}

// The rows are ordered by recordID because SQL promises no order without it, and the tests count
// the partners upwards. Callers wrap the call in ASSERT_NO_FATAL_FAILURE, since an ASSERT in here
// would not stop the test itself.
void openPartnersByNumber(DataSource& source) {
    source.setDatabaseName(QStringLiteral("Vantor.nlb"));
    source.setRecordSource(QStringLiteral("select * from beraktar order by recordID"));
    ASSERT_TRUE(source.refresh().ok());
}

// Three narrow columns that fit side by side on one page, so a page holds whole rows. In plain
// text a row reads number, name, address, parted by tabs.
ui::BoundReportOptions partnerColumns() {
    ui::BoundReportOptions options;
    options.columns = {QStringLiteral("recordID"), QStringLiteral("BerNev"), QStringLiteral("BerCim")};
    return options;
}

TEST_F(PrintReportTest, LongTableReportOpensAtOnceAndPrintsAsOneJobPagedThrough) {
    const int rows = 3000;
    fillPartners(*m_database, rows);
    DataSource source;
    ASSERT_NO_FATAL_FAILURE(openPartnersByNumber(source));
    const ui::BoundReportOptions options = partnerColumns();
    int laidOutWhenShown = 0;
    // Starts as true, so the test fails if the hook never ran and nothing was looked at.
    bool wholeWhenShown = true;
    ui::PrintModalHook hook([&](QDialog& dialog) {
        auto& preview = static_cast<ui::ReportPreviewDialog&>(dialog);
        // Both values are read before print is pressed, because a print needs the rest of the
        // pages. At most two pages may be ready by then, which is what keeps a report of 3000 rows
        // quick to open.
        laidOutWhenShown = preview.pages().pagesLaidOut();
        wholeWhenShown = preview.pages().laidOutWhole();
        preview.findChild<QAbstractButton*>(QStringLiteral("PrintButton"))->click();
    });
    EXPECT_TRUE(ui::PrintBoundReport(source, QStringLiteral("PARTNEREK"), options));
    EXPECT_FALSE(wholeWhenShown) << "the preview shows the first page before the rest is laid out";
    EXPECT_LE(laidOutWhenShown, 2);

    ASSERT_EQ(m_seam.printed().size(), 1) << "one report, one print job";
    const std::vector<test::RecordedPage>& pages = m_seam.printedPages()[0];
    ASSERT_GT(pages.size(), 20u);
    int expected = 1;
    for (std::size_t i = 0; i < pages.size(); ++i) {
        SCOPED_TRACE(i);
        const test::RecordedPage& page = pages[i];
        expectPageNumber(page, i + 1);
        EXPECT_FALSE(page.find(QStringLiteral("BerNev")).text.isEmpty()) << "headings on every page";

        // The lowest edge of the rows on this page; it stays 0 when none was found, and the check
        // below then stops the test.
        double lastRow = 0;
        for (const auto& text : page.texts) {
            if (!text.text.startsWith(QStringLiteral("Partner ")))
                continue;
            // EXPECT_EQ evaluates its arguments once, so the counter advances by one for a row
            // even though it stands inside the macro.
            EXPECT_EQ(text.text, QStringLiteral("Partner %1").arg(expected++)) << "the rows in order";
            EXPECT_LE(text.box.bottom(), page.body.bottom() + 1);
            lastRow = std::max(lastRow, text.box.bottom());
        }
        ASSERT_GT(lastRow, 0);
        // The table's part on the page is closed under its last row.
        double lowestRule = 0;
        for (const QLineF& rule : page.horizontalLines())
            lowestRule = std::max(lowestRule, rule.y1());
        // The lowest rule must lie under the last row but within 20 units of it. The upper limit
        // tells a closing rule from one drawn at the foot of the page.
        EXPECT_GT(lowestRule, lastRow);
        EXPECT_LT(lowestRule, lastRow + 20);
    }
    EXPECT_EQ(expected, rows + 1) << "every row once";
}

TEST_F(PrintReportTest, TableReportWrapsOnlyTheValuesTooLongForThePage) {
    fillPartners(*m_database, 30);
    db::DbError error;
    const QString address = QStringLiteral(
        "Szeged, Szabadkai út 14., hátsó kapu, 3. rámpa, a portán jelentkezni, ott a "
        "raktárvezetőnél kell leadni a szállítólevelet és a számlát két példányban");
    // The numbers divisible by 5 from 1 to 30 get the long address, six rows; the other rows keep
    // their short one.
    ASSERT_TRUE(m_database->connection().exec(
        QStringLiteral("UPDATE beraktar SET \"BerCim\" = '%1' WHERE recordID % 5 = 0").arg(address),
        &error));
    DataSource source;
    ASSERT_NO_FATAL_FAILURE(openPartnersByNumber(source));
    const ui::BoundReportOptions options = partnerColumns();

    const auto pages = test::recordReportPages(ui::BoundReport(source.recordset(), QStringLiteral("P"), options));
    ASSERT_EQ(pages.size(), 1u);
    const test::RecordedPage& page = pages[0];
    for (int row = 1; row <= 30; ++row)
        EXPECT_FALSE(page.find(QStringLiteral("Partner %1").arg(row)).text.isEmpty())
            << "a short value stays whole on its line: " << row;
    int addressLines = 0;
    for (const auto& text : page.texts) {
        EXPECT_LE(text.box.right(), page.body.right() + 1) << text.text.toStdString();
        // Counts the pieces of the long address. Without the limit of ten characters the cell "3"
        // of the number column would count too, because the address contains "3. rámpa".
        if (address.contains(text.text.trimmed()) && text.text.trimmed().size() > 10)
            ++addressLines;
    }
    EXPECT_EQ(addressLines, 2 * 6) << "each long address wraps onto a second line";
    EXPECT_FALSE(page.textsOverlap());
}

TEST_F(PrintReportTest, TableReportGivesTheRoomItsColumnPartsLeaveToTheLongTexts) {
    const int rows = 6;
    fillPartners(*m_database, rows);
    const QString note = QStringLiteral(
        "Szállítás a megrendelő telephelyére, a hátsó kapun át, a raktárvezető jelenlétében, "
        "két példányban");
    // The two lists run side by side: the value at a place fills the column at the same place, so
    // an entry has to be added to both. The loop adds 14 more columns, which makes 17.
    QStringList fields{QStringLiteral("recordID INTEGER"), QStringLiteral("BerNev TEXT"),
                       QStringLiteral("Megjegyzes TEXT")};
    QStringList values{QStringLiteral("recordID"), QStringLiteral("BerNev"),
                       QStringLiteral("'%1'").arg(note)};
    for (int k = 1; k <= 14; ++k) {
        fields << QStringLiteral("Hely%1 TEXT").arg(k);
        values << QStringLiteral("'Kerület %1, ház ' || recordID").arg(k);
    }
    db::DbError error;
    // The two-argument arg() fills both places in one pass, so the inserted lists are not searched
    // for place markers again. Creating and filling go in a single call.
    ASSERT_TRUE(m_database->connection().exec(
        QStringLiteral("CREATE TABLE Szeles (%1); INSERT INTO Szeles SELECT %2 FROM beraktar")
            .arg(fields.join(QStringLiteral(", ")), values.join(QStringLiteral(", "))),
        &error))
        << error.message.toStdString();
    ui::BoundReportOptions options;
    // The number and the name are repeated on both parts, so a row can be followed from one sheet
    // to the other.
    options.keyColumns = {QStringLiteral("recordID"), QStringLiteral("BerNev")};
    DataSource source;
    source.setDatabaseName(QStringLiteral("Vantor.nlb"));
    source.setRecordSource(QStringLiteral("select * from Szeles order by recordID"));
    ASSERT_TRUE(source.refresh().ok());

    const auto pages = test::recordReportPages(
        ui::BoundReport(source.recordset(), QStringLiteral("P"), options), true);
    // Two parts are the least these columns need. Widening the note must use room that is left
    // over and may not push a column onto a third part.
    ASSERT_EQ(pages.size(), 2u) << "the columns take two parts, as at the narrowest";
    int noteLines = 0;
    QStringList places;
    std::vector<double> rowTops;
    for (const test::RecordedPage& page : pages) {
        EXPECT_FALSE(page.textsOverlap());
        EXPECT_TRUE(page.textsSmallerThan(7).empty());
        // The last row is the one measured: the heights of the rows above it add up, so a
        // difference in one of them moves it.
        rowTops.push_back(page.find(QStringLiteral("Partner %1").arg(rows)).box.top());
        for (const auto& text : page.texts) {
            EXPECT_LE(text.box.right(), page.body.right() + 1) << text.text.toStdString();
            if (text.text.startsWith(QStringLiteral("Kerület")))
                places << text.text;
            else if (text.text.trimmed().size() > 3 && note.contains(text.text.trimmed()))
                ++noteLines;
        }
    }
    EXPECT_EQ(rowTops[0], rowTops[1]) << "a row stands at one height on every part";
    EXPECT_LE(noteLines, 2 * rows) << "the long text wraps into two lines at most, not six";
    // 14 places for six rows make 84 texts. The count rules out extra pieces from wrapped values,
    // and the loop below then finds each combination once.
    ASSERT_EQ(places.size(), 14 * rows);
    for (int k = 1; k <= 14; ++k)
        for (int row = 1; row <= rows; ++row)
            EXPECT_EQ(places.count(QStringLiteral("Kerület %1, ház %2").arg(k).arg(row)), 1)
                << "every value whole and once";
}

// The edges of the column headed `heading` on a page: the rules left and right of its heading.
std::pair<double, double> columnEdges(const test::RecordedPage& page, const QString& heading) {
    // Narrows a range that starts just outside the body until it meets the nearest rule on either
    // side. With rules at 50, 200 and 320 and a heading from 210 to 280, the left edge goes 50,
    // then 200, and the right one ends at 320. Without a rule on a side, the body's edge stays.
    const QRectF box = page.find(heading).box;
    double left = page.body.left() - 1;
    double right = page.body.right() + 1;
    for (const QLineF& line : page.lines) {
        // Passes over lines that are not vertical and those that begin below the heading's top,
        // which cannot be the sides of its cell.
        if (std::abs(line.x1() - line.x2()) > 0.5 || std::min(line.y1(), line.y2()) > box.top())
            continue;
        if (line.x1() <= box.left())
            left = std::max(left, line.x1());
        else if (line.x1() >= box.right())
            right = std::min(right, line.x1());
    }
    return {left, right};
}

TEST_F(PrintReportTest, SplitTableKeepsItsKeyColumnsOneWidthAndItsRowsNoTallerThanTheirTexts) {
    // Stock withdrawals as the warehouse hands them over: long names and buyers, 34 columns.
    m_folder.copyFixture(QStringLiteral("Dokmar.nlb"));
    Status status;
    const std::shared_ptr<Database> warehouse =
        Database::open(QStringLiteral("Dokmar.nlb"), &status);
    ASSERT_TRUE(warehouse) << status.text().toStdString();
    db::DbError error;
    // Fifty rows with item names cut to 100 characters, long enough to wrap. How often they wrap
    // depends on the width of the name column, so unequal widths would show as unequal row
    // heights.
    ASSERT_TRUE(warehouse->connection().exec(
        QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 50) "
            "INSERT INTO KIVET (MEGNEVEZES, ARUKOD, GKTIPUS, MENNYISEG, MENNY_EGYS, NETTO, AFA, "
            "BRUTTO, POLCSZAM, VEVONEV, VEVOIRSZ, VEVOSZEKH, VEVOCIM, KIDATUM, CIKKSZAM, "
            "\"Cikkszám\") SELECT substr('Hidraulikus fékmunkahenger ' || i || ' hátsó tengelyre, "
            "bal és jobb oldalra, tömítéskészlettel és rögzítőcsavarokkal együtt szerelve', "
            "1, 100), 'A' || i, 'Volvo FH 500', i, 'db', 1000 * i, 27, 1270 * i, 'B-12-' || i, "
            "'Kovács és Társa Szállítmányozási Kft.', '6720', 'Szeged', 'Szabadkai út ' || i || "
            "'., hátsó kapu', 45000 + i, 'CS-' || i, 'C-' || i FROM n"),
        &error))
        << error.message.toStdString();
    DataSource source;
    source.setDatabaseName(QStringLiteral("Dokmar.nlb"));
    source.setRecordSource(QStringLiteral("KIVET"));
    ASSERT_TRUE(source.refresh().ok());
    ui::BoundReportOptions options;
    options.headings[QStringLiteral("MEGNEVEZES")] = QStringLiteral("Megnevezés");
    // The date and the long name come back on the further parts, so the name's width bears on the
    // row height there too.
    options.keyColumns = {QStringLiteral("KIDATUM"), QStringLiteral("MEGNEVEZES")};

    const auto pages = test::recordReportPages(
        ui::BoundReport(source.recordset(), QStringLiteral("MUNKÁK TÖRZS"), options), true);
    EXPECT_LE(pages.size(), 16u) << "each part gave the name another width, and every row took "
                                    "the height of its narrowest: 24 pages";
    // The pages of the first set: those under the title.
    std::size_t setSize = 0;
    // The title stands on the sheets that carry the first rows, one for a part of the columns. The
    // first sheet without it begins the next rows, so with a title on three sheets setSize is 3.
    while (setSize < pages.size() &&
           !pages[setSize].find(QStringLiteral("MUNKÁK TÖRZS")).text.isEmpty())
        ++setSize;
    ASSERT_GT(setSize, 1u) << "the columns take several parts";
    // The width on the first sheet is the measure for the rest; the position of the column is left
    // free and only its width is compared.
    const auto [left, right] = columnEdges(pages[0], QStringLiteral("Megnevezés"));
    for (std::size_t p = 0; p < pages.size(); ++p) {
        SCOPED_TRACE(p);
        const auto edges = columnEdges(pages[p], QStringLiteral("Megnevezés"));
        EXPECT_NEAR(edges.second - edges.first, right - left, 0.5)
            << "the name column is one width on every page";
        EXPECT_FALSE(pages[p].textsOverlap());
        // Every text, right-aligned numbers and headings too, keeps 1 mm from its rules.
        for (const QLineF& line : pages[p].lines)
            if (std::abs(line.x1() - line.x2()) < 0.5)
                for (const auto& text : pages[p].textsBetween(line.y1(), line.y2()))
                    EXPECT_FALSE(text.box.adjusted(-3.5, 0, 3.5, 0)
                                     .contains(line.x1(), text.box.center().y()))
                        << text.text.toStdString() << " touches the rule at " << line.x1();
    }
    // A row of the set is as tall as its tallest cell on any part needs, no taller.
    std::vector<QLineF> rules = pages[0].horizontalLines();
    std::vector<double> tops;
    for (const QLineF& rule : rules)
        tops.push_back(rule.y1());
    // Sorted from top to bottom, two neighbouring rules enclose one band of the table.
    std::sort(tops.begin(), tops.end());
    ASSERT_GT(tops.size(), 3u);
    // Begins with the second rule, so the topmost band is left out, and stops while a following
    // rule still exists: five rules give r = 1, 2 and 3.
    for (std::size_t r = 1; r + 1 < tops.size(); ++r) {
        double lowest = tops[r];
        // The tallest cell of a row may be on another part than the first, so the lowest text is
        // sought over the whole set of sheets. With rules at 100 and 160 and the lowest text
        // ending at 152, the 8 units left over are within the limit of 12.
        for (std::size_t p = 0; p < setSize; ++p) {
            EXPECT_EQ(pages[p].horizontalLines().size(), rules.size())
                << "rows level on every part";
            for (const auto& text : pages[p].textsBetween(tops[r], tops[r + 1]))
                lowest = std::max(lowest, text.box.bottom());
        }
        // More room than this under the lowest text would mean that the row was given a height
        // which none of its cells needs.
        EXPECT_LT(tops[r + 1] - lowest, 12) << "row " << r;
    }
}

TEST_F(PrintReportTest, BothKindsOfReportPrintAValueTypedOverSeveralLinesWordByWord) {
    fillPartners(*m_database, 3);
    db::DbError error;
    // The stored address holds a carriage return with line feed, two line feeds in a row and a
    // tab. Each of these runs must print as one blank, so words neither join nor stand apart by
    // more.
    ASSERT_TRUE(m_database->connection().exec(
        QStringLiteral("UPDATE beraktar SET \"BerCim\" = 'Fő utca 2.' || char(13, 10) || "
                       "'II. emelet' || char(10, 10) || '3. ajtó' || char(9) || 'kapucsengő' "
                       "WHERE recordID = 2"),
        &error));
    DataSource source;
    ASSERT_NO_FATAL_FAILURE(openPartnersByNumber(source));
    const QString address = QStringLiteral("Fő utca 2. II. emelet 3. ajtó kapucsengő");

    const ui::BoundReport table(source.recordset(), QStringLiteral("P"), partnerColumns());
    // Counted from 0, the lines are the title, the headings, row 1 and row 2. value() gives an
    // empty text if there are fewer, so a short report fails the comparison instead of reading
    // past the list.
    EXPECT_EQ(table.plainText().split(QLatin1Char('\n')).value(3),
              QStringLiteral("2\tPartner 2\t") + address)
        << "a row to a line";
    ui::DataReportLayout layout;
    layout.detail = {{item(QStringLiteral("Név:"), QStringLiteral("BerNev")),
                      item(QStringLiteral("Cím:"), QStringLiteral("BerCim"))}};
    const ui::DataReport designed(source.recordset(), layout, QStringLiteral("P"));
    EXPECT_TRUE(designed.plainText().contains(QStringLiteral("Cím: ") + address));

    // The casts give the list one element type, the common base, so both kinds go through the same
    // checks. In the designed report the address follows its caption on the line, hence the
    // comparison of the ending.
    for (const ui::Report* report :
         {static_cast<const ui::Report*>(&table), static_cast<const ui::Report*>(&designed)}) {
        const auto pages = test::recordReportPages(*report);
        ASSERT_EQ(pages.size(), 1u);
        EXPECT_TRUE(pages[0].find(address).text.trimmed().endsWith(address))
            << "its words parted, none joined";
        EXPECT_FALSE(pages[0].textsOverlap());
    }
}

TEST_F(PrintReportTest, PreviewPagesByButtonsAndKeysAndShowsTheFootAsItPrints) {
    fillPartners(*m_database, 600);
    DataSource source;
    source.setDatabaseName(QStringLiteral("Vantor.nlb"));
    source.setRecordSource(QStringLiteral("beraktar"));
    ASSERT_TRUE(source.refresh().ok());
    ui::BoundReportOptions options;
    options.columns = {QStringLiteral("recordID"), QStringLiteral("BerNev")};
    const ui::BoundReport report(source.recordset(), QStringLiteral("PARTNEREK"), options);

    // Shown with show() and not modally, so no hook is needed and the test can press keys and
    // buttons itself. The events are processed once before the layout is judged.
    ui::ReportPreviewDialog preview(report, QStringLiteral("Partnerek"), ui::PageOrientation::Portrait);
    preview.show();
    QApplication::processEvents();
    const QStringList faults = test::legibilityFaults(&preview);
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();

    QWidget* view = preview.findChild<QWidget*>(QStringLiteral("Preview"));
    ASSERT_TRUE(view);
    // Page positions count from 0, so with 12 pages this is 11, while the label below shows 12.
    const int last = preview.pages().pageCount() - 1;
    ASSERT_GT(last, 3);
    struct Step {
        const char* name;
        std::function<void()> act;
        // The position expected after the step. The steps share one preview and build on each
        // other: "PageUp goes back one" needs the last page reached before it, so the order of the
        // table matters.
        int page;
    };
    // The helpers return the action for later; the key and the button's name are copied into it
    // because the helper's own arguments are gone by the time a step runs.
    auto key = [view](Qt::Key k) { return [view, k] { QTest::keyClick(view, k); }; };
    auto click = [&preview](const char* button) {
        return [&preview, button] {
            preview.findChild<QAbstractButton*>(QString::fromLatin1(button))->click();
        };
    };
    // A key on a button that was just clicked (which then holds the focus) pages as well.
    auto keyOn = [&preview](const char* button, Qt::Key k) {
        return [&preview, button, k] {
            auto* target = preview.findChild<QAbstractButton*>(QString::fromLatin1(button));
            // A simulated mouse click gives the button the focus as a real one does, which click()
            // would not. The key then arrives at the button and has to page from there.
            QTest::mouseClick(target, Qt::LeftButton);
            QTest::keyClick(target, k);
        };
    };
    const Step steps[] = {
        {"End shows the last page", key(Qt::Key_End), last},
        {"PageDown past the last page stays", key(Qt::Key_PageDown), last},
        {"PageUp goes back one", key(Qt::Key_PageUp), last - 1},
        {"Home shows the first page", key(Qt::Key_Home), 0},
        {"PageDown goes on one", key(Qt::Key_PageDown), 1},
        {"Utolsó", click("LastButton"), last},
        {"Első", click("FirstButton"), 0},
        {"Következő, then End", keyOn("NextButton", Qt::Key_End), last},
        {"Előző, then Home", keyOn("PreviousButton", Qt::Key_Home), 0},
        {"Első, then PageDown", keyOn("FirstButton", Qt::Key_PageDown), 1},
        {"Utolsó, then PageUp", keyOn("LastButton", Qt::Key_PageUp), last - 1},
        {"Következő, then PageDown", keyOn("NextButton", Qt::Key_PageDown), last},
        {"Home on the dialog", [&preview] { QTest::keyClick(&preview, Qt::Key_Home); }, 0},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.act();
        EXPECT_EQ(preview.currentPage(), step.page);
    }
    // The last step went to the first page, so the label must read 1 again, with the total behind
    // it.
    EXPECT_EQ(preview.findChild<QLabel*>(QStringLiteral("PageLabel"))->text(),
              QStringLiteral("1. / %1").arg(last + 1));
    // The buttons stay under the pointer while the page numbers grow ("9. / 12", "10. / 12").
    ASSERT_GE(last, 9);
    auto* next = preview.findChild<QAbstractButton*>(QStringLiteral("NextButton"));
    QApplication::processEvents();
    // Taken on the first page, where the number is shortest. The walk passes from one digit to
    // two, which needs the ten pages asked for above, and the button may not shift by a pixel.
    const int nextAt = next->x();
    for (int page = 1; page <= last; ++page) {
        next->click();
        QApplication::processEvents();
        EXPECT_EQ(next->x(), nextAt) << "page " << page + 1;
    }
    // Back to the page with "Partner 1", which the recording below looks for.
    preview.showPage(0);

    // The page number under the body reads as large as the body's own type.
    const test::RecordedPage shown = test::recordWidget(*view);
    const auto row = shown.find(QStringLiteral("Partner 1"));
    ASSERT_FALSE(row.text.isEmpty());
    test::RecordedPage::Text foot;
    // The recordID of the first partner reads "1" as well. The loop keeps the last such text, and
    // the check that it lies below the row tells that it is the foot and not the cell.
    for (const auto& text : shown.texts)
        if (text.text == QStringLiteral("1"))
            foot = text;
    ASSERT_FALSE(foot.text.isEmpty());
    EXPECT_GT(foot.box.top(), row.box.bottom());
    // If the row's text is 10 units high, the number must be between 8 and 12.5, so it may be
    // neither a tiny nor an oversized foot.
    EXPECT_GT(foot.box.height(), 0.8 * row.box.height());
    EXPECT_LT(foot.box.height(), 1.25 * row.box.height());

    // On a 1024x768 screen the preview fits whole.
    const QRect small(0, 0, 1024, 738);
    // The area is 30 pixels lower than the screen. The frame's size is compared, not the dialog's
    // own, because the title bar and borders have to fit in as well.
    ui::fitToScreenArea(&preview, small);
    EXPECT_LE(preview.frameGeometry().height(), small.height() + 1);
    EXPECT_LE(preview.frameGeometry().width(), small.width() + 1);
}

} // namespace
} // namespace vantor
