/*
 * Checks how RTF becomes a formatted QTextDocument, first through the reader alone and then
 * through the text box that loads it from bytes, a file or a layout property. One Hungarian sample
 * page supplies the expected text and formats, and also the raw material for cut and mutated
 * input. The damage tests pass their bytes to one helper, which ties the reader's verdict to isRtf
 * and limits the time taken and the characters left behind. The box tests add that failed loads
 * keep the old content and that plain text clears old formatting.
 */
#include "ui/RichTextBox.h"
#include "ui/RtfReader.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <random>

namespace vantor::ui {
namespace {

// A short manual page as a Hungarian word processor writes it.
const QByteArray Sample =
    "{\\rtf1\\ansi\\ansicpg1250\\deff0\\deflang1038"
    "{\\fonttbl{\\f0\\fswiss\\fcharset238{\\*\\panose 020b0604020202020204}Arial CE;}"
    "{\\f1\\froman\\fcharset0 Times New Roman;}}\r\n"
    "{\\colortbl ;\\red255\\green0\\blue0;\\red0\\green0\\blue128;}\r\n"
    "{\\*\\generator Msftedit 5.41.15.1515;}\\viewkind4\\uc1\\pard\\qc\\b\\fs32 C\\'edm\\par\r\n"
    "\\pard\\b0\\fs20 Norm\\'e1l \\b f\\'e9lk\\'f6v\\'e9r\\b0 , \\i d\\'f5lt\\i0 , "
    "\\ul al\\'e1h\\'fazott\\ulnone , \\cf1 piros\\cf0  \\f1 times\\f0 .\\par\r\n"
    "T\\'fbr\\'f5 \\u337?\\u369? v\\'e9ge\\line sor\\tab tab\\par\r\n"
    "}\r\n";

std::string utf8(const QString& text) {
    return text.toStdString();
}

void readInto(QTextDocument& doc, const QByteArray& rtf) {
    const Status status = readRtf(rtf, doc);
    EXPECT_TRUE(status.ok()) << status.text().toStdString();
}

// The format of the first character of needle in the document's text.
QTextCharFormat formatOf(const QTextDocument& doc, const QString& needle) {
    // An index in toPlainText serves as a cursor position, since the text gives one character for
    // one document position. Only the first match counts, so a needle must not occur earlier with
    // another format.
    const qsizetype at = doc.toPlainText().indexOf(needle);
    EXPECT_GE(at, 0) << needle.toStdString();
    QTextCursor cursor(const_cast<QTextDocument*>(&doc));
    // charFormat describes the character before the cursor, hence the step past the needle's first
    // character: a match at 0 is read from position 1. A missing needle gives -1 and so position
    // 0, after the check above has failed.
    cursor.setPosition(static_cast<int>(at) + 1);
    return cursor.charFormat();
}

TEST(RichTextReaderTest, SampleTextAndParagraphs) {
    QTextDocument doc;
    readInto(doc, Sample);
    EXPECT_EQ(utf8(doc.toPlainText()),
              std::string("Cím\nNormál félkövér, dőlt, aláhúzott, piros times.\n"
                          "Tűrő őű vége\nsor\ttab\n"));
    // Three \par marks leave four blocks, the last one empty. The \line break also reads as a
    // newline in the plain text but starts no block, so only three of the four newlines divide
    // blocks.
    EXPECT_EQ(doc.blockCount(), 4);
    EXPECT_EQ(doc.firstBlock().blockFormat().alignment(), Qt::AlignHCenter);
    EXPECT_EQ(doc.firstBlock().next().blockFormat().alignment(), Qt::AlignLeft);
}

TEST(RichTextReaderTest, FormattingRunsLandOnTheirCharacters) {
    QTextDocument doc;
    readInto(doc, Sample);
    struct Case {
        const char* name;
        const char* needle;
        bool bold;
        bool italic;
        bool underline;
        double points;
        QColor color; // invalid: no colour of its own
        const char* family;
    };
    const QColor red(255, 0, 0);
    // RTF counts font sizes in half points, so \fs32 gives 16 and \fs20 gives 10. Some needles
    // begin with the comma or space after a run, to show that the run ends exactly there.
    const Case cases[] = {
        {"title is bold at 16 points", "Cím", true, false, false, 16, {}, "Arial CE"},
        {"\\b0 and \\fs20 after \\pard", "Normál", false, false, false, 10, {}, "Arial CE"},
        {"bold run", "félkövér", true, false, false, 10, {}, "Arial CE"},
        {"comma after \\b0 is plain", ", dőlt", false, false, false, 10, {}, "Arial CE"},
        {"italic run", "dőlt", false, true, false, 10, {}, "Arial CE"},
        {"underlined run", "aláhúzott", false, false, true, 10, {}, "Arial CE"},
        {"coloured run", "piros", false, false, false, 10, red, "Arial CE"},
        {"\\cf0 drops the colour", " times", false, false, false, 10, {}, "Arial CE"},
        {"font switch", "times", false, false, false, 10, {}, "Times New Roman"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QTextCharFormat f = formatOf(doc, QString::fromUtf8(c.needle));
        EXPECT_EQ(f.fontWeight() == QFont::Bold, c.bold);
        EXPECT_EQ(f.fontItalic(), c.italic);
        EXPECT_EQ(f.fontUnderline(), c.underline);
        EXPECT_DOUBLE_EQ(f.fontPointSize(), c.points);
        // An uncoloured run must have no foreground property at all. Comparing with black would
        // miss a reader that stored black explicitly and so overrode the palette's text colour.
        if (c.color.isValid())
            EXPECT_EQ(f.foreground().color(), c.color);
        else
            EXPECT_FALSE(f.hasProperty(QTextFormat::ForegroundBrush));
        EXPECT_EQ(f.fontFamilies().toStringList(), QStringList{c.family});
    }
}

TEST(RichTextReaderTest, GroupsRestoreFormattingAndOddParametersStaySane) {
    QTextDocument doc;
    readInto(doc, "{\\rtf1{\\colortbl;\\red0\\green128\\blue0;}"
                  "a{\\b\\i\\cf1 b{\\ul c}d}e\\cf7 f\\fs0 g\\fs999999999 h\\b1 i\\b0 j}");
    EXPECT_EQ(utf8(doc.toPlainText()), "abcdefghij");
    EXPECT_NE(formatOf(doc, "a").fontWeight(), QFont::Bold);
    EXPECT_EQ(formatOf(doc, "b").fontWeight(), QFont::Bold);
    EXPECT_EQ(formatOf(doc, "b").foreground().color(), QColor(0, 128, 0));
    EXPECT_TRUE(formatOf(doc, "c").fontUnderline());
    EXPECT_TRUE(formatOf(doc, "c").fontItalic());
    EXPECT_FALSE(formatOf(doc, "d").fontUnderline());
    EXPECT_TRUE(formatOf(doc, "d").fontItalic());
    EXPECT_FALSE(formatOf(doc, "e").fontItalic());
    EXPECT_NE(formatOf(doc, "e").fontWeight(), QFont::Bold);
    // The colour table has an empty entry 0 and green at 1, so \cf7 points past its end and means
    // no colour.
    EXPECT_FALSE(formatOf(doc, "f").hasProperty(QTextFormat::ForegroundBrush));
    // A size of zero falls back to 12 points, and the enormous one is cut to 1638 instead of
    // reaching the font as it stands.
    EXPECT_DOUBLE_EQ(formatOf(doc, "g").fontPointSize(), 12);
    EXPECT_DOUBLE_EQ(formatOf(doc, "h").fontPointSize(), 1638);
    EXPECT_EQ(formatOf(doc, "i").fontWeight(), QFont::Bold);
    EXPECT_NE(formatOf(doc, "j").fontWeight(), QFont::Bold);
}

TEST(RichTextReaderTest, CharactersAndDestinations) {
    struct Case {
        const char* name;
        const char* rtf;
        const char* text; // UTF-8
    };
    const Case cases[] = {
        {"cp1250 bytes give ő and ű", "{\\rtf1\\ansi\\ansicpg1250 \\'f5\\'fb\\'d5\\'db}", "őűŐŰ"},
        {"cp1252 bytes give õ and û", "{\\rtf1\\ansi\\ansicpg1252 \\'f5\\'fb}", "õû"},
        {"\\ansi alone means the Hungarian page", "{\\rtf1\\ansi \\'f5}", "ő"},
        {"upper-case hex digits", "{\\rtf1 \\'F5\\'FB}", "őű"},
        {"raw high bytes decode too", "{\\rtf1 \xf5\xfb}", "őű"},
        {"Eastern European font over a 1252 document",
         "{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0\\fcharset238 Arial CE;}{\\f1\\fcharset0 "
         "Arial;}}"
         "\\f0\\'f5\\f1\\'f5}",
         "őõ"},
        {"Cyrillic font goes through the system converter",
         "{\\rtf1{\\fonttbl{\\f0\\fcharset204 Arial;}}\\f0\\'c0}", "А"},
        {"\\u with its ? fallback skipped", "{\\rtf1 \\u337?\\u369?x}", "őűx"},
        {"\\uc2 skips two hex fallbacks", "{\\rtf1\\uc2\\u337\\'6f\\'6fx}", "őx"},
        {"\\uc0 skips nothing", "{\\rtf1\\uc0\\u337 x}", "őx"},
        {"a control word counts as one fallback", "{\\rtf1\\u337\\'f5\\u369\\emdash x}", "őűx"},
        {"negative \\u counts from 65536", "{\\rtf1 \\u-1279?}", "ﬁ"},
        {"fallback skipping ends at a group's end", "{\\rtf1\\uc3{\\u337?}x}", "őx"},
        {"\\upr shows its Unicode part", "{\\rtf1{\\upr{o}{\\*\\ud{\\u337?}}}}", "ő"},
        {"escaped braces and backslash", "{\\rtf1 a\\{b\\}c\\\\d}", "a{b}c\\d"},
        {"named characters", "{\\rtf1 \\lquote a\\rquote  \\endash  \\bullet}", "‘a’ – •"},
        {"non-breaking space", "{\\rtf1 a\\~b}", "a b"},
        {"ignorable destination skipped", "{\\rtf1{\\*\\foo hidden {nested}}shown}", "shown"},
        {"info, style sheet and picture skipped",
         "{\\rtf1{\\info{\\title T}}{\\stylesheet{\\s0 Normal;}}{\\pict\\wmetafile8 0102}x}", "x"},
        {"binary data skipped", "{\\rtf1{\\pict\\bin4 }}{}}x}", "x"},
        {"field result shown, instruction skipped",
         "{\\rtf1{\\field{\\*\\fldinst HYPERLINK \"x\"}{\\fldrslt link}}}", "link"},
        {"hidden text left out", "{\\rtf1 a\\v hidden\\v0 b{\\v c}d}", "abd"},
        {"source line ends are not text", "{\\rtf1 a\r\nb}", "ab"},
        {"\\par makes paragraphs", "{\\rtf1 one\\par two\\par three}", "one\ntwo\nthree"},
        {"backslash before a line end is \\par", "{\\rtf1 a\\\nb}", "a\nb"},
        {"text after the closing brace is ignored", "{\\rtf1 a}garbage", "a"},
        {"frame markers from \\u are dropped", "{\\rtf1 a\\u64976?\\u65532?\\u13?b}", "ab"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTextDocument doc;
        readInto(doc, c.rtf);
        EXPECT_EQ(utf8(doc.toPlainText()), std::string(c.text));
    }
}

TEST(RichTextReaderTest, RejectsWhatIsNotRtf) {
    QTextDocument doc;
    doc.setPlainText("keep");
    // The signature must stand at the very start, whole and in lower case. The document is filled
    // once and checked after each refusal, so the reader has to decide before it clears anything.
    for (const char* data : {"", "hello", " {\\rtf1 a}", "{\\rt", "{\\RTF1 a}"}) {
        SCOPED_TRACE(data);
        const Status status = readRtf(data, doc);
        EXPECT_FALSE(status.ok());
        EXPECT_EQ(status.number(), ErrRtfInvalidFormat);
        EXPECT_EQ(utf8(doc.toPlainText()), "keep");
    }
}

// Checks what any damaged input must leave: a finished read and no stray control characters.
void expectSurvives(const QByteArray& data) {
    QTextDocument doc;
    QElapsedTimer timer;
    timer.start();
    const Status status = readRtf(data, doc);
    // The limit is there to catch a read that loops or slows down out of proportion to its input,
    // not to measure speed.
    EXPECT_LT(timer.elapsed(), 5000);
    // Acceptance depends on the signature alone. Damage further on is read as far as it goes and
    // still reports success.
    EXPECT_EQ(status.ok(), isRtf(data));
    for (QChar c : doc.toPlainText()) {
        const bool control = c.unicode() < 0x20 && c != u'\t' && c != u'\n';
        // Qt uses 0xFDD0 and 0xFDD1 inside a document to mark the start and end of a frame, so the
        // same codes arriving as text could be taken for structure.
        const bool marker = c.unicode() == 0xFDD0 || c.unicode() == 0xFDD1;
        ASSERT_FALSE(control || marker) << "character " << int(c.unicode());
    }
}

TEST(RichTextReaderTest, DamagedInputNeverCrashesOrHangs) {
    // Both ends are included: length 0 is empty input and the last step is the whole sample. Cuts
    // in between fall inside control words, hex escapes and open groups.
    for (qsizetype n = 0; n <= Sample.size(); ++n) {
        SCOPED_TRACE(n);
        expectSurvives(Sample.left(n));
    }
    // Long runs of braces and oversized numbers test that nesting and parameters stay bounded. The
    // last case holds a zero byte, so its length of 15 is given; built from a plain C string it
    // would end after the a.
    const QByteArray cases[] = {
        "{\\rtf1" + QByteArray(200000, '{') + "deep" + QByteArray(200000, '}') + "}",
        "{\\rtf1" + QByteArray(100000, '}') + "x",
        "{\\rtf1\\u99999999999999999999999999?\\u-99999999999?\\uc99999999 \\u65?x}",
        "{\\rtf1\\bin99999999999999 abc}",
        "{\\rtf1\\bin-5 abc}",
        "{\\rtf1\\fs-99999999999 a\\li-999999999999 b\\cf-1 c\\f-7 d\\ansicpg-1 \\'f5}",
        "{\\rtf1\\ansicpg99999 \\'f5\\ansicpg0 \\'f5}",
        "{\\rtf1\\" + QByteArray(100000, 'a') + "1234567890123456789012345 x}",
        "{\\rtf1{\\fonttbl{\\f99999999999\\fcharset99999 " + QByteArray(10000, 'n') + "}",
        "{\\rtf1{\\colortbl\\red999\\green-5\\blue99999999999;}\\cf1 x}",
        "{\\rtf1\\'",
        "{\\rtf1\\'g",
        "{\\rtf1\\",
        "{\\rtf1\\u",
        "{\\rtf1\\*",
        "{\\rtf1 " + QByteArray(100000, '\\'),
        QByteArray("{\\rtf1 a\0b\x01\x1f\x7f\xff}", 15),
    };
    for (const QByteArray& data : cases) {
        SCOPED_TRACE(data.left(60).toStdString());
        expectSurvives(data);
    }
}

TEST(RichTextReaderTest, MutatedSamplesNeverCrashOrHang) {
    // A fixed seed repeats the same run on one standard library, so a failure can be reproduced.
    // The distribution's algorithm is left to the library, so another one may produce other
    // samples.
    std::mt19937 random(20131);
    // Gives 0 to n - 1, and 0 for an empty range, which the distribution does not allow. An
    // earlier truncation can leave no bytes, and the copy step then asks for below(0).
    const auto below = [&random](qsizetype n) {
        return n <= 0 ? qsizetype(0)
                      : static_cast<qsizetype>(
                            std::uniform_int_distribution<qsizetype>(0, n - 1)(random));
    };
    const QByteArray tokens[] = {"{",          "}",           "\\",           "\\'",     "\\'f",
                                 "\\*",        "\\u",         "\\u-99999999", "\\uc999", "\\bin",
                                 "\\bin9",     "\\par",       "\\fs9999999",  "\\cf99",  "\\f",
                                 "{\\fonttbl", "{\\colortbl", "{\\*\\ud",     "{\\upr",  ";"};
    for (int round = 0; round < 3000; ++round) {
        QByteArray data = Sample;
        const int mutations = 1 + static_cast<int>(below(8));
        for (int m = 0; m < mutations; ++m) {
            // The extra position is the end of the data, so inserts can append. Overwriting there
            // would be out of bounds, which is why case 0 checks for it.
            const qsizetype at = below(data.size() + 1);
            switch (below(6)) {
            case 0:
                if (at < data.size())
                    data[at] = static_cast<char>(below(256));
                break;
            case 1:
                data.insert(at, static_cast<char>(below(256)));
                break;
            case 2:
                data.remove(at, below(40));
                break;
            case 3:
                // mid returns a separate copy, so the data can be inserted into itself.
                data.insert(at, data.mid(below(data.size()), below(80)));
                break;
            case 4:
                data.insert(at, tokens[below(std::size(tokens))]);
                break;
            case 5:
                data.truncate(at);
                break;
            }
        }
        // Without its signature an input is refused at once, so even rounds get it back and go
        // deeper into the reader, while odd rounds may still exercise the refusal.
        if (round % 2 == 0 && !isRtf(data))
            data.prepend("{\\rtf1");
        SCOPED_TRACE(data.toStdString());
        expectSurvives(data);
        if (::testing::Test::HasFailure())
            return;
    }
    for (int round = 0; round < 200; ++round) {
        QByteArray data("{\\rtf1");
        const qsizetype size = below(4000);
        for (qsizetype i = 0; i < size; ++i)
            data.append(static_cast<char>(below(256)));
        expectSurvives(data);
    }
}

class RichTextBoxTest : public ::testing::Test {
protected:
    // The file object closes and flushes on return, so the content is on disk before a caller
    // hands the path to the box.
    QString write(const QString& name, const QByteArray& data) {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(data);
        return path;
    }

    // Declared before the box and so destroyed after it; the files vanish with the fixture at the
    // end of a test.
    QTemporaryDir m_dir;
    RichTextBox m_box;
};

TEST_F(RichTextBoxTest, LoadsAFileAndGivesItsPlainText) {
    EXPECT_TRUE(m_box.isReadOnly());
    const Status status = m_box.loadFile(write("Help.rtf", Sample));
    ASSERT_TRUE(status.ok()) << status.text().toStdString();
    EXPECT_EQ(utf8(m_box.text()),
              std::string("Cím\nNormál félkövér, dőlt, aláhúzott, piros times.\n"
                          "Tűrő őű vége\nsor\ttab\n"));
    EXPECT_EQ(formatOf(*m_box.document(), "félkövér").fontWeight(), QFont::Bold);
    EXPECT_EQ(m_box.textCursor().position(), 0);

    // A second load must replace the first page without changing the box's default font or turning
    // undo on.
    const QFont boxFont = m_box.document()->defaultFont();
    ASSERT_TRUE(m_box.loadRtf("{\\rtf1 second\\par}").ok());
    EXPECT_EQ(utf8(m_box.text()), "second\n");
    EXPECT_EQ(m_box.document()->defaultFont(), boxFont);
    EXPECT_FALSE(m_box.document()->isUndoRedoEnabled());
}

TEST_F(RichTextBoxTest, FailedLoadsLeaveTheBoxAsItWas) {
    m_box.setText("keep");
    struct Case {
        const char* name;
        QString path;
        int number;
    };
    // Two kinds of failure are told apart: no file to read at that path, which includes a folder,
    // and a readable file that is not RTF.
    const Case cases[] = {
        {"missing file", m_dir.filePath("Nincs.rtf"), ErrRtfFileNotFound},
        {"empty name", QString(), ErrRtfFileNotFound},
        {"a folder", m_dir.path(), ErrRtfFileNotFound},
        {"plain text file", write("Plain.rtf", "Ez nem RTF.\n"), ErrRtfInvalidFormat},
        {"empty file", write("Empty.rtf", ""), ErrRtfInvalidFormat},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Status status = m_box.loadFile(c.path);
        EXPECT_FALSE(status.ok());
        EXPECT_EQ(status.number(), c.number);
        EXPECT_FALSE(status.text().isEmpty());
        // Refreshing after the failure must not bring in the rejected file in place of the kept
        // text.
        m_box.refresh();
        EXPECT_EQ(utf8(m_box.text()), "keep");
    }
    EXPECT_EQ(m_box.loadRtf("not rtf").number(), ErrRtfInvalidFormat);
    EXPECT_EQ(utf8(m_box.text()), "keep");
}

TEST_F(RichTextBoxTest, SetTextReplacesFormattedContentWithPlainText) {
    ASSERT_TRUE(m_box.loadRtf("{\\rtf1\\b\\i\\fs48 vastag\\par sor}").ok());
    // The old content is bold, italic and two paragraphs long, so leftovers of the character
    // format or the block structure would show.
    m_box.setText(QString::fromUtf8("Ehhez a modulhoz nincs segédlet!"));
    EXPECT_EQ(utf8(m_box.text()), std::string("Ehhez a modulhoz nincs segédlet!"));
    EXPECT_EQ(m_box.document()->blockCount(), 1);
    const QTextCharFormat f = formatOf(*m_box.document(), "Ehhez");
    EXPECT_NE(f.fontWeight(), QFont::Bold);
    EXPECT_FALSE(f.fontItalic());
    m_box.setText("<b>tag</b>");
    EXPECT_EQ(utf8(m_box.text()), "<b>tag</b>");
    m_box.setText(QString());
    EXPECT_TRUE(m_box.text().isEmpty());
}

TEST_F(RichTextBoxTest, LayoutPropertyLoadsTheStoredRtf) {
    const QString path = write("Manual.rtf", "{\\rtf1\\ansi\\ansicpg1250 K\\'e9zik\\'f6nyv}");
    // setProperty returns true only for a declared property; an undeclared name would become a
    // dynamic one and return false without loading anything.
    EXPECT_TRUE(m_box.setProperty("rtfSource", path));
    EXPECT_EQ(m_box.rtfSource(), path);
    EXPECT_EQ(utf8(m_box.text()), std::string("Kézikönyv"));
    // Unlike loadFile, which keeps the old text on failure, naming a missing file here empties the
    // box, so the previous page cannot pass for the new one.
    m_box.setProperty("rtfSource", m_dir.filePath("Missing.rtf"));
    EXPECT_TRUE(m_box.text().isEmpty());
}

} // namespace
} // namespace vantor::ui
