/*
 * Turns RTF bytes into formatted text in a QTextDocument. readRtf() checks the signature and hands
 * the bytes to a Parser, which walks them once, splits them into braces, control words and plain
 * bytes, and keeps the formatting in force in a GroupState that braces save and restore. Text
 * collects first as undecoded bytes, then as Unicode, and goes into the document when the
 * formatting or the paragraph changes, so a change must flush what came before it. The font and
 * colour tables at the head of the RTF fill lookups that later text refers to by number, so they
 * have to be read before the text that uses them.
 */
#include "ui/RtfReader.h"

#include <QColor>
#include <QHash>
#include <QStringDecoder>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <optional>
#include <vector>

namespace vantor::ui {
namespace {

// Bytes 0x80..0xFF of the two code pages Hungarian documents use.
constexpr char16_t Cp1250High[128] = {
    0x20AC, 0xFFFD, 0x201A, 0xFFFD, 0x201E, 0x2026, 0x2020, 0x2021, 0xFFFD, 0x2030, 0x0160, 0x2039,
    0x015A, 0x0164, 0x017D, 0x0179, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0xFFFD, 0x2122, 0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A, 0x00A0, 0x02C7, 0x02D8, 0x0141,
    0x00A4, 0x0104, 0x00A6, 0x00A7, 0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B,
    0x00B0, 0x00B1, 0x02DB, 0x0142, 0x00B4, 0x00B5, 0x00B6, 0x00B7, 0x00B8, 0x0105, 0x015F, 0x00BB,
    0x013D, 0x02DD, 0x013E, 0x017C, 0x0154, 0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7,
    0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E, 0x0110, 0x0143, 0x0147, 0x00D3,
    0x00D4, 0x0150, 0x00D6, 0x00D7, 0x0158, 0x016E, 0x00DA, 0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF,
    0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7, 0x010D, 0x00E9, 0x0119, 0x00EB,
    0x011B, 0x00ED, 0x00EE, 0x010F, 0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x00F7,
    0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9,
};

// Covers just 0x80..0x9F; from 0xA0 up decodeCp1252() takes the byte value itself as the code
// point.
constexpr char16_t Cp1252High[32] = {
    0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178,
};

// Limits how many group states the parser saves; openGroup() merely counts deeper groups.
constexpr int MaxDepth = 256;
// Fits an int with either sign, so a parameter held to this limit can be clamped or cast without
// overflow.
constexpr int MaxParam = 1'000'000'000;
constexpr int MaxUnicodeSkip = 16;
constexpr int MaxTwips = 31680;
constexpr int MaxHalfPoints = 3276;
// In half points, so 24 is 12 pt; used until the text sets a size and again after "\plain".
constexpr int DefaultHalfPoints = 24;
// Marks a font whose bytes are symbols. It must differ from 0, which means "follow the document",
// and from real code page numbers, which are positive.
constexpr int SymbolCodePage = -1;

QString decodeCp1252(const QByteArray& bytes) {
    QString out;
    out.reserve(bytes.size());
    for (char b : bytes) {
        const auto u = static_cast<unsigned char>(b);
        out.append(QChar(u >= 0x80 && u < 0xA0 ? Cp1252High[u - 0x80] : char16_t(u)));
    }
    return out;
}

// Gives the encoding name QStringDecoder looks up, with a Windows name for pages not listed, such
// as "windows-1251" for 1251. The name may be unknown to the decoder, so decodeCodePage() checks
// before using it.
QByteArray decoderName(int codePage) {
    switch (codePage) {
    case 437:
        return "IBM437";
    case 850:
        return "IBM850";
    case 852:
        return "IBM852";
    case 10000:
        return "macintosh";
    case 65001:
        return "UTF-8";
    case 932:
        return "Shift_JIS";
    case 936:
        return "GBK";
    case 949:
        return "windows-949";
    case 950:
        return "Big5";
    default:
        return "windows-" + QByteArray::number(codePage);
    }
}

// The code page of a font's "\fcharset"; 0 (ANSI) and 1 (default) follow the document.
int charsetCodePage(int charset) {
    // Charsets not listed return 0 as well, which textCodePage() reads as "no page of its own".
    switch (charset) {
    case 2:
        return SymbolCodePage;
    case 77:
        return 10000;
    case 128:
        return 932;
    case 129:
        return 949;
    case 134:
        return 936;
    case 136:
        return 950;
    case 161:
        return 1253;
    case 162:
        return 1254;
    case 163:
        return 1258;
    case 177:
        return 1255;
    case 178:
        return 1256;
    case 186:
        return 1257;
    case 204:
        return 1251;
    case 222:
        return 874;
    case 238:
        return 1250;
    default:
        return 0;
    }
}

// Characters a document must not receive as text: controls, and the markers QTextDocument
// keeps for frames, objects and paragraph ends.
void sanitize(QString& text) {
    // Compacts the string in place: out never passes i, so a character is read before its place is
    // overwritten.
    qsizetype out = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        QChar c = text.at(i);
        const char16_t u = c.unicode();
        if ((u < 0x20 && u != u'\t') || u == 0xFDD0 || u == 0xFDD1 || u == 0xFFFC)
            continue;
        if (u == 0x2029)
            c = QChar(QChar::LineSeparator);
        text[out++] = c;
    }
    text.truncate(out);
}

// Where the bytes of the current group go: into the document, nowhere, or into one of the two
// tables.
enum class Dest { Text, Skip, FontTable, ColorTable };

// Character formatting in force. Font -1 means none chosen yet, and colour 0 means the document's
// own colour, as colorAt() gives nothing for it.
struct CharState {
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    bool hidden = false;
    int halfPoints = DefaultHalfPoints;
    int color = 0;
    int highlight = 0;
    int font = -1;
    QTextCharFormat::VerticalAlignment vertical = QTextCharFormat::AlignNormal;
};

struct ParaState {
    Qt::Alignment alignment = Qt::AlignLeft;
    int leftTwips = 0;
    int rightTwips = 0;
    int firstTwips = 0;
    int beforeTwips = 0;
    int afterTwips = 0;
};

struct GroupState {
    Dest dest = Dest::Text;
    CharState chars;
    ParaState para;
    int unicodeSkip = 1;
    bool inUnicodePair = false;
    Dest pairDest = Dest::Text;
};

// A code page of 0 means that text in this font uses the document's page.
struct FontEntry {
    QString name;
    int codePage = 0;
};

enum class Word {
    Unknown,
    Par,
    Line,
    Tab,
    Char,
    Pard,
    Plain,
    Bold,
    Italic,
    Underline,
    UnderlineNone,
    Strike,
    Hidden,
    FontSize,
    Color,
    Highlight,
    Font,
    Super,
    Sub,
    NoSuperSub,
    AlignLeft,
    AlignCenter,
    AlignRight,
    AlignJustify,
    LeftIndent,
    RightIndent,
    FirstIndent,
    SpaceBefore,
    SpaceAfter,
    Ansi,
    Mac,
    Pc,
    Pca,
    AnsiCodePage,
    DefaultFont,
    UnicodeSkip,
    Unicode,
    Bin,
    FontCharset,
    FontCodePage,
    Red,
    Green,
    Blue,
    FontTable,
    ColorTable,
    SkipDest,
    TextDest,
    UnicodePair,
    UnicodeText
};

// ch is set only for Word::Char, the words that stand for one fixed character.
struct WordInfo {
    Word word = Word::Unknown;
    char16_t ch = 0;
};

// The table is built on the first call and shared by later ones. Lookups are case-sensitive, and a
// name that is not in it yields a default WordInfo, that is Word::Unknown.
const QHash<QByteArray, WordInfo>& words() {
    static const QHash<QByteArray, WordInfo> table = [] {
        QHash<QByteArray, WordInfo> t;
        const auto add = [&t](std::initializer_list<const char*> names, Word w) {
            for (const char* n : names)
                t.insert(n, WordInfo{w, 0});
        };
        // Tables are flattened to text: a row ends a paragraph here and a cell becomes a tab
        // below. Section and page breaks are paragraph ends too.
        add({"par", "sect", "page", "row", "nestrow"}, Word::Par);
        add({"line"}, Word::Line);
        add({"tab", "cell", "nestcell"}, Word::Tab);
        add({"pard"}, Word::Pard);
        add({"plain"}, Word::Plain);
        add({"b"}, Word::Bold);
        add({"i"}, Word::Italic);
        add({"ul", "uld", "uldash", "uldashd", "uldashdd", "uldb", "ulhwave", "ulldash", "ulth",
             "ulthd", "ulthdash", "ulthdashd", "ulthdashdd", "ulthldash", "ululdbwave", "ulw",
             "ulwave"},
            Word::Underline);
        add({"ulnone"}, Word::UnderlineNone);
        add({"strike", "striked"}, Word::Strike);
        add({"v"}, Word::Hidden);
        add({"fs"}, Word::FontSize);
        add({"cf"}, Word::Color);
        add({"highlight", "cb"}, Word::Highlight);
        add({"f"}, Word::Font);
        add({"super"}, Word::Super);
        add({"sub"}, Word::Sub);
        add({"nosupersub"}, Word::NoSuperSub);
        add({"ql"}, Word::AlignLeft);
        add({"qc"}, Word::AlignCenter);
        add({"qr"}, Word::AlignRight);
        add({"qj"}, Word::AlignJustify);
        add({"li"}, Word::LeftIndent);
        add({"ri"}, Word::RightIndent);
        add({"fi"}, Word::FirstIndent);
        add({"sb"}, Word::SpaceBefore);
        add({"sa"}, Word::SpaceAfter);
        add({"ansi"}, Word::Ansi);
        add({"mac"}, Word::Mac);
        add({"pc"}, Word::Pc);
        add({"pca"}, Word::Pca);
        add({"ansicpg"}, Word::AnsiCodePage);
        add({"deff"}, Word::DefaultFont);
        add({"uc"}, Word::UnicodeSkip);
        add({"u"}, Word::Unicode);
        add({"bin"}, Word::Bin);
        add({"fcharset"}, Word::FontCharset);
        add({"cpg"}, Word::FontCodePage);
        add({"red"}, Word::Red);
        add({"green"}, Word::Green);
        add({"blue"}, Word::Blue);
        add({"fonttbl"}, Word::FontTable);
        add({"colortbl"}, Word::ColorTable);
        // The names are split at single spaces, so each piece of the literal but the last must end
        // with a space, or two names would merge into one that never matches.
        const QByteArray skipped =
            "author buptim comment creatim doccomm falt fldinst footer footerf footerl "
            "footerr footnote ftncn ftnsep ftnsepc header headerf headerl headerr info "
            "keywords operator pict printim private revtim rxe stylesheet subject tc title "
            "txe xe object objdata listtable listoverridetable rsidtbl generator themedata "
            "colorschememapping datastore latentstyles xmlnstbl pgdsctbl filetbl revtbl "
            "bkmkstart bkmkend nonshppict shpinst mmathPr pn atnid atnauthor annotation "
            "template userprops docvar fname panose listpicture protusertbl wgrffmtfilter "
            "passwordhash";
        for (const QByteArray& n : skipped.split(' '))
            t.insert(n, WordInfo{Word::SkipDest, 0});
        // Listed so that "\*" before them does not drop their text, as it does for unknown words.
        // A field thus shows its result, while its instruction "fldinst" is skipped.
        add({"fldrslt", "listtext", "pntext", "field", "shptxt"}, Word::TextDest);
        add({"upr"}, Word::UnicodePair);
        add({"ud"}, Word::UnicodeText);
        const auto ch = [&t](const char* n, char16_t c) { t.insert(n, WordInfo{Word::Char, c}); };
        ch("emdash", 0x2014);
        ch("endash", 0x2013);
        ch("emspace", 0x2003);
        ch("enspace", 0x2002);
        ch("qmspace", 0x2005);
        ch("bullet", 0x2022);
        ch("lquote", 0x2018);
        ch("rquote", 0x2019);
        ch("ldblquote", 0x201C);
        ch("rdblquote", 0x201D);
        ch("zwj", 0x200D);
        ch("zwnj", 0x200C);
        return t;
    }();
    return table;
}

bool isLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

int hexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

int clampInt(long long v, int lo, int hi) {
    return static_cast<int>(std::clamp<long long>(v, lo, hi));
}

// One pass over the input; every step advances the position, so any input ends.
class Parser {
public:
    // Keeps a reference to data, which must outlive the parser. The default code page is stored
    // twice: m_codePage changes with the header's words, and m_systemCodePage stays as the value
    // "\ansi" returns to.
    Parser(const QByteArray& data, QTextDocument& document, int defaultCodePage)
        : m_data(data), m_cursor(&document), m_systemCodePage(defaultCodePage),
          m_codePage(defaultCodePage) {}

    void run() {
        const qsizetype n = m_data.size();
        while (m_pos < n && !m_done) {
            const char c = m_data.at(m_pos);
            if (c == '{') {
                ++m_pos;
                openGroup();
            } else if (c == '}') {
                ++m_pos;
                closeGroup();
            } else if (c == '\\') {
                readControl();
            } else {
                ++m_pos;
                if (c == '\r' || c == '\n')
                    continue;
                if (static_cast<unsigned char>(c) < 0x20 && c != '\t')
                    continue;
                if (c == '\t' && m_state.dest == Dest::Text && m_unicodePending == 0)
                    addChar(u'\t');
                else
                    addByte(c);
            }
        }
        // Input that stops without its closing brace still has its last text waiting here.
        flushText();
        m_cursor.setBlockFormat(blockFormat());
    }

private:
    void openGroup() {
        flushText();
        m_unicodePending = 0;
        m_ignorable = false;
        // Groups past the limit are counted, not saved, so that braces still pair up. With 258
        // open groups the stack holds 256 and m_overflow is 2; the next two closing braces lower
        // the count, and the third pops a state.
        if (m_stack.size() >= MaxDepth) {
            ++m_overflow;
            return;
        }
        m_stack.push_back(m_state);
    }

    void closeGroup() {
        // Must come before the state is restored, or the group's last text would take the
        // formatting and code page of the outer group.
        flushText();
        m_unicodePending = 0;
        m_ignorable = false;
        if (m_overflow > 0) {
            --m_overflow;
            return;
        }
        // Keeps a font whose entry lacks the final ";". When the ";" was there, m_fontNumber is
        // already -1 and this adds nothing.
        if (m_state.dest == Dest::FontTable)
            commitFont();
        if (m_stack.empty()) {
            m_done = true;
            return;
        }
        m_state = m_stack.back();
        m_stack.pop_back();
        // The outermost group is closed, so run() stops and ignores whatever follows it.
        if (m_stack.empty())
            m_done = true;
    }

    // Reads one control word or symbol. m_pos is on the backslash at entry and past the whole
    // control at the end, including a word's number and its one delimiting space.
    void readControl() {
        const qsizetype n = m_data.size();
        ++m_pos;
        if (m_pos >= n)
            return;
        const char c = m_data.at(m_pos);
        if (isLetter(c)) {
            const qsizetype start = m_pos;
            while (m_pos < n && isLetter(m_data.at(m_pos)))
                ++m_pos;
            // The loop has passed the whole word, however long; the copy is cut to 32 letters. No
            // name in the table is that long, so a cut name stays unknown.
            const QByteArray name = m_data.mid(start, std::min<qsizetype>(m_pos - start, 32));
            bool negative = false;
            // The hyphen is a sign only with a digit behind it; otherwise it stays in the input as
            // text.
            if (m_pos + 1 < n && m_data.at(m_pos) == '-' && isDigit(m_data.at(m_pos + 1))) {
                negative = true;
                ++m_pos;
            }
            bool hasParam = false;
            long long value = 0;
            while (m_pos < n && isDigit(m_data.at(m_pos))) {
                hasParam = true;
                // Stops growing at the limit while the loop still consumes the digits. The largest
                // value that can be multiplied is 999,999,999, giving at most 9,999,999,999, which
                // a long long holds and the next step cuts to MaxParam.
                if (value < MaxParam)
                    value = value * 10 + (m_data.at(m_pos) - '0');
                ++m_pos;
            }
            value = std::min<long long>(value, MaxParam);
            // One space delimits the word and is not text; a second one is kept, so "\b  x" shows
            // a space before the x.
            if (m_pos < n && m_data.at(m_pos) == ' ')
                ++m_pos;
            handleWord(name, hasParam, negative ? -value : value);
            return;
        }
        ++m_pos;
        if (c == '*') {
            m_ignorable = true;
            return;
        }
        if (c == '\'') {
            int byte = 0;
            int digits = 0;
            // Takes one or two hex digits. The byte is collected like a raw one, because a
            // multi-byte character may be written as several such escapes in a row.
            while (digits < 2 && m_pos < n && hexValue(m_data.at(m_pos)) >= 0) {
                byte = byte * 16 + hexValue(m_data.at(m_pos));
                ++m_pos;
                ++digits;
            }
            if (digits > 0)
                addByte(static_cast<char>(byte));
            return;
        }
        if (m_unicodePending > 0) {
            --m_unicodePending;
            return;
        }
        switch (c) {
        case '\\':
        case '{':
        case '}':
            addByte(c);
            break;
        case '~':
            addChar(QChar(0x00A0));
            break;
        case '_':
            addChar(QChar(0x2011));
            break;
        case '\r':
        case '\n':
            // A backslash before a line end means "\par". With "\r\n" the "\r" ends the paragraph
            // and run() then drops the "\n", so there is one break, not two.
            if (m_state.dest == Dest::Text)
                endParagraph();
            break;
        default:
            break;
        }
    }

    void handleWord(const QByteArray& name, bool hasParam, long long param) {
        const WordInfo info = words().value(name);
        // "\*" applies to the very next word, so the flag is taken and cleared before any return.
        const bool ignorable = m_ignorable;
        m_ignorable = false;
        // Comes before the fallback and skip checks because the raw data may hold braces and
        // backslashes, which would upset the group nesting even in a skipped picture. The length
        // is cut to what is left of the input.
        if (info.word == Word::Bin) {
            if (param > 0)
                m_pos += std::min<qsizetype>(param, m_data.size() - m_pos);
            return;
        }
        if (m_unicodePending > 0) {
            --m_unicodePending;
            return;
        }
        if (m_state.dest == Dest::Skip) {
            if (info.word == Word::UnicodeText && m_state.inUnicodePair)
                m_state.dest = m_state.pairDest;
            return;
        }
        switch (info.word) {
        case Word::Unknown:
            // An unknown word marked with "\*" opens a destination whose content is not for
            // readers, so the rest of the group is skipped. Without the mark just the word is
            // ignored and the text stays.
            if (ignorable) {
                flushText();
                m_state.dest = Dest::Skip;
            }
            return;
        case Word::SkipDest:
            flushText();
            m_state.dest = Dest::Skip;
            return;
        case Word::TextDest:
        case Word::UnicodeText:
            return;
        case Word::UnicodePair:
            flushText();
            m_state.inUnicodePair = true;
            m_state.pairDest = m_state.dest;
            m_state.dest = Dest::Skip;
            return;
        case Word::FontTable:
            flushText();
            m_state.dest = Dest::FontTable;
            return;
        case Word::ColorTable:
            flushText();
            m_state.dest = Dest::ColorTable;
            return;
        case Word::Ansi:
            m_codePage = m_systemCodePage;
            return;
        case Word::Mac:
            m_codePage = 10000;
            return;
        case Word::Pc:
            m_codePage = 437;
            return;
        case Word::Pca:
            m_codePage = 850;
            return;
        case Word::AnsiCodePage:
            // Bytes already gathered were written under the previous code page and must be decoded
            // with it.
            flushText();
            if (hasParam && param > 0)
                m_codePage = clampInt(param, 1, 65535);
            return;
        case Word::DefaultFont:
            m_defaultFont = clampInt(param, 0, MaxParam);
            // Applies the default at once to text that has chosen no font; "\plain" uses
            // m_defaultFont later.
            if (m_state.chars.font < 0 && m_state.dest == Dest::Text) {
                flushText();
                m_state.chars.font = m_defaultFont;
            }
            return;
        case Word::UnicodeSkip:
            m_state.unicodeSkip = clampInt(param, 0, MaxUnicodeSkip);
            return;
        case Word::Unicode:
            if (hasParam) {
                if (m_state.dest == Dest::Text)
                    addChar(unicodeChar(param));
                m_unicodePending = m_state.unicodeSkip;
            }
            return;
        default:
            break;
        }
        if (m_state.dest == Dest::FontTable)
            fontTableWord(info.word, param);
        else if (m_state.dest == Dest::ColorTable)
            colorTableWord(info.word, param);
        else
            textWord(info, hasParam, param);
    }

    static char16_t unicodeChar(long long param) {
        if (param < -32768 || param > 65535)
            return 0xFFFD;
        return static_cast<char16_t>(param < 0 ? param + 65536 : param);
    }

    void fontTableWord(Word word, long long param) {
        switch (word) {
        case Word::Font:
            // A new "\f" also closes an entry that ended with neither ";" nor a brace.
            if (m_fontNumber >= 0)
                commitFont();
            m_fontNumber = clampInt(param, 0, MaxParam);
            break;
        case Word::FontCharset:
            m_fontCodePage = charsetCodePage(clampInt(param, 0, 255));
            break;
        case Word::FontCodePage:
            if (param > 0)
                m_fontCodePage = clampInt(param, 1, 65535);
            break;
        default:
            break;
        }
    }

    void colorTableWord(Word word, long long param) {
        const int v = clampInt(param, 0, 255);
        switch (word) {
        case Word::Red:
            m_red = v;
            break;
        case Word::Green:
            m_green = v;
            break;
        case Word::Blue:
            m_blue = v;
            break;
        default:
            // Other words do not mark the entry as given, so an entry holding nothing else stays
            // automatic.
            return;
        }
        m_colorGiven = true;
    }

    void textWord(const WordInfo& info, bool hasParam, long long param) {
        // A switch is on without a number or with one other than 0: "\b" and "\b1" turn bold on,
        // "\b0" turns it off.
        const bool on = !hasParam || param != 0;
        switch (info.word) {
        case Word::Par:
            endParagraph();
            return;
        case Word::Line:
            addChar(QChar::LineSeparator);
            return;
        case Word::Tab:
            addChar(u'\t');
            return;
        case Word::Char:
            addChar(QChar(info.ch));
            return;
        default:
            break;
        }
        // The words below change the formatting, so text gathered so far goes in with the old one
        // first. The words above add to the text or end the paragraph and need no flush of their
        // own here.
        flushText();
        CharState& chars = m_state.chars;
        ParaState& para = m_state.para;
        switch (info.word) {
        case Word::Pard:
            para = ParaState();
            break;
        case Word::Plain:
            // Resets hidden text, colours and size as well as the font; paragraph settings are
            // left to "\pard".
            chars = CharState();
            chars.font = m_defaultFont;
            break;
        case Word::Bold:
            chars.bold = on;
            break;
        case Word::Italic:
            chars.italic = on;
            break;
        case Word::Underline:
            chars.underline = on;
            break;
        case Word::UnderlineNone:
            chars.underline = false;
            break;
        case Word::Strike:
            chars.strike = on;
            break;
        case Word::Hidden:
            chars.hidden = on;
            break;
        case Word::FontSize:
            // A missing or zero size gives the default; others are held to 2..3276 half points,
            // that is 1 to 1638 pt.
            chars.halfPoints = param > 0 ? clampInt(param, 2, MaxHalfPoints) : DefaultHalfPoints;
            break;
        case Word::Color:
            chars.color = clampInt(param, 0, MaxParam);
            break;
        case Word::Highlight:
            chars.highlight = clampInt(param, 0, MaxParam);
            break;
        case Word::Font:
            chars.font = clampInt(param, 0, MaxParam);
            break;
        case Word::Super:
            chars.vertical = on ? QTextCharFormat::AlignSuperScript : QTextCharFormat::AlignNormal;
            break;
        case Word::Sub:
            chars.vertical = on ? QTextCharFormat::AlignSubScript : QTextCharFormat::AlignNormal;
            break;
        case Word::NoSuperSub:
            chars.vertical = QTextCharFormat::AlignNormal;
            break;
        case Word::AlignLeft:
            para.alignment = Qt::AlignLeft;
            break;
        case Word::AlignCenter:
            para.alignment = Qt::AlignHCenter;
            break;
        case Word::AlignRight:
            para.alignment = Qt::AlignRight;
            break;
        case Word::AlignJustify:
            para.alignment = Qt::AlignJustify;
            break;
        case Word::LeftIndent:
            // Indents may be negative, as a hanging first line needs; the spacing below may not.
            para.leftTwips = clampInt(param, -MaxTwips, MaxTwips);
            break;
        case Word::RightIndent:
            para.rightTwips = clampInt(param, -MaxTwips, MaxTwips);
            break;
        case Word::FirstIndent:
            para.firstTwips = clampInt(param, -MaxTwips, MaxTwips);
            break;
        case Word::SpaceBefore:
            para.beforeTwips = clampInt(param, 0, MaxTwips);
            break;
        case Word::SpaceAfter:
            para.afterTwips = clampInt(param, 0, MaxTwips);
            break;
        default:
            break;
        }
    }

    void addByte(char byte) {
        // Checked before the destination, so a fallback byte is dropped whether it stands in text
        // or in a table.
        if (m_unicodePending > 0) {
            --m_unicodePending;
            return;
        }
        switch (m_state.dest) {
        case Dest::Text:
            if (!m_state.chars.hidden)
                m_bytes.append(byte);
            break;
        case Dest::FontTable:
            if (byte == ';')
                commitFont();
            else
                m_fontName.append(byte);
            break;
        case Dest::ColorTable:
            if (byte == ';')
                commitColor();
            break;
        case Dest::Skip:
            break;
        }
    }

    void addChar(QChar c) {
        if (m_state.dest != Dest::Text || m_state.chars.hidden)
            return;
        // Earlier bytes must be decoded first, as they come before c in the text.
        flushBytes();
        m_text.append(c);
    }

    void commitFont() {
        const QString name = decodeCodePage(m_codePage, m_fontName).trimmed();
        // The first entry for a font number wins. The name is decoded with the document's code
        // page, not with the font's own.
        if (m_fontNumber >= 0 && !m_fonts.contains(m_fontNumber))
            m_fonts.insert(m_fontNumber, FontEntry{name, m_fontCodePage});
        m_fontNumber = -1;
        m_fontCodePage = 0;
        m_fontName.clear();
    }

    // Entries are numbered by their order, so an empty one must be stored too. In
    // "\colortbl;\red255;" the first ";" stores an automatic entry 0 and the second stores (255,
    // 0, 0) as entry 1; components not given are 0.
    void commitColor() {
        if (m_colorGiven)
            m_colors.emplace_back(QColor(m_red, m_green, m_blue));
        else
            m_colors.emplace_back(std::nullopt);
        m_red = m_green = m_blue = 0;
        m_colorGiven = false;
    }

    // The current font's own page goes before the document's, so bytes must be flushed before the
    // font changes.
    int textCodePage() const {
        const auto font = m_fonts.constFind(m_state.chars.font);
        if (font != m_fonts.cend() && font->codePage != 0)
            return font->codePage;
        return m_codePage;
    }

    void flushBytes() {
        if (m_bytes.isEmpty())
            return;
        const int codePage = textCodePage();
        if (codePage == SymbolCodePage) {
            QString symbols = decodeCp1252(m_bytes);
            // Shows the byte symbol fonts use for list bullets as a real bullet, so that it reads
            // as one in any font and in the plain text.
            symbols.replace(QChar(0x00B7), QChar(0x2022));
            m_text += symbols;
        } else {
            m_text += decodeCodePage(codePage, m_bytes);
        }
        m_bytes.clear();
    }

    void flushText() {
        flushBytes();
        // Hex escapes can bring in control characters that run() filters from raw input, such as
        // "\'0a", which insertText() would turn into a new paragraph.
        sanitize(m_text);
        if (m_text.isEmpty())
            return;
        m_cursor.insertText(m_text, charFormat());
        m_text.clear();
    }

    // Paragraph settings count as they stand at the paragraph's end, so the block is formatted
    // after its text is in and before the next one is opened. The block's character format gives
    // an empty paragraph its line height.
    void endParagraph() {
        flushText();
        m_cursor.setBlockFormat(blockFormat());
        m_cursor.setBlockCharFormat(charFormat());
        m_cursor.insertBlock();
    }

    std::optional<QColor> colorAt(int index) const {
        // Index 0 and numbers past the table give no colour, and charFormat() then sets none.
        if (index <= 0 || index >= static_cast<int>(m_colors.size()))
            return std::nullopt;
        return m_colors[static_cast<size_t>(index)];
    }

    QTextCharFormat charFormat() const {
        const CharState& s = m_state.chars;
        QTextCharFormat f;
        f.setFontWeight(s.bold ? QFont::Bold : QFont::Normal);
        f.setFontItalic(s.italic);
        f.setFontUnderline(s.underline);
        f.setFontStrikeOut(s.strike);
        f.setFontPointSize(s.halfPoints / 2.0);
        f.setVerticalAlignment(s.vertical);
        if (const auto color = colorAt(s.color))
            f.setForeground(*color);
        if (const auto color = colorAt(s.highlight))
            f.setBackground(*color);
        const auto font = m_fonts.constFind(s.font);
        if (font != m_fonts.cend() && !font->name.isEmpty())
            f.setFontFamilies(QStringList{font->name});
        return f;
    }

    QTextBlockFormat blockFormat() const {
        const ParaState& p = m_state.para;
        QTextBlockFormat f;
        f.setAlignment(p.alignment);
        // Twips are 1/1440 inch and the margins are pixels at 96 per inch, so 15 twips make one:
        // "\li720" gives 48, and "\fi-360" pulls the first line out by 24.
        f.setLeftMargin(p.leftTwips / 15.0);
        f.setRightMargin(p.rightTwips / 15.0);
        f.setTextIndent(p.firstTwips / 15.0);
        f.setTopMargin(p.beforeTwips / 15.0);
        f.setBottomMargin(p.afterTwips / 15.0);
        return f;
    }

    const QByteArray& m_data;
    qsizetype m_pos = 0;
    QTextCursor m_cursor;
    GroupState m_state;
    std::vector<GroupState> m_stack;
    int m_overflow = 0;
    bool m_done = false;
    bool m_ignorable = false;
    int m_unicodePending = 0;
    const int m_systemCodePage;
    int m_codePage;
    int m_defaultFont = -1;
    // Text not decoded yet. It always follows m_text in reading order, and flushBytes() moves it
    // there.
    QByteArray m_bytes;
    QString m_text;
    QHash<int, FontEntry> m_fonts;
    // The font entry being read, or -1 between entries.
    int m_fontNumber = -1;
    int m_fontCodePage = 0;
    QByteArray m_fontName;
    std::vector<std::optional<QColor>> m_colors;
    int m_red = 0;
    int m_green = 0;
    int m_blue = 0;
    bool m_colorGiven = false;
};

} // namespace

// Looks at the first five bytes, so RTF with a space or a byte order mark before the brace is
// refused.
bool isRtf(const QByteArray& data) {
    return data.startsWith("{\\rtf");
}

// Replaces the document's content with the RTF. Input without the signature fails before the
// document is touched; after that check the call succeeds, and damaged or cut-off RTF gives as
// much text as could be read.
Status readRtf(const QByteArray& data, QTextDocument& document, int defaultCodePage) {
    if (!isRtf(data))
        return Status(ErrRtfInvalidFormat, QStringLiteral("Érvénytelen fájlformátum."));
    const bool undo = document.isUndoRedoEnabled();
    document.setUndoRedoEnabled(false);
    document.clear();
    {
        // The edit block belongs to the document, so it also covers the parser's own cursor, and
        // the many insertions are laid out once at its end. It is closed before the caller's undo
        // setting returns.
        QTextCursor batch(&document);
        batch.beginEditBlock();
        Parser(data, document, defaultCodePage).run();
        batch.endEditBlock();
    }
    document.setUndoRedoEnabled(undo);
    return Status::success();
}

QString decodeCodePage(int codePage, const QByteArray& bytes) {
    if (codePage == 1250) {
        QString out;
        out.reserve(bytes.size());
        for (char b : bytes) {
            const auto u = static_cast<unsigned char>(b);
            out.append(QChar(u >= 0x80 ? Cp1250High[u - 0x80] : char16_t(u)));
        }
        return out;
    }
    if (codePage != 1252 && codePage > 0) {
        // Each call starts a new decoder, so the bytes of a multi-byte character must come in one
        // call; the parser gathers a whole run for that reason. A name the decoder does not know
        // falls through to code page 1252, as do numbers of 0 or less.
        QStringDecoder decoder(decoderName(codePage).constData());
        if (decoder.isValid())
            return decoder.decode(bytes);
    }
    return decodeCp1252(bytes);
}

} // namespace vantor::ui
