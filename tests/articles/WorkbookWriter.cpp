/*
 * Builds small one-sheet workbooks in memory from rows of variants, either as a zipped xlsx or as
 * a binary xls, and can write the bytes to disk. In both formats an invalid variant leaves its
 * cell out, a string goes to a shared string table and is referred to by index, and anything else
 * is stored as a double. The xlsx path turns rows into XML parts and zips them. The xls path
 * writes length-prefixed records into one stream, then wraps that in a compound file whose sector
 * numbers are fixed by the order of its pieces.
 */
#include "WorkbookWriter.h"

#include <QBuffer>
#include <QFile>
#include <QtEndian>

#include <quazip.h>
#include <quazipfile.h>

#include <gtest/gtest.h>

#include <cstring>

namespace vantor::articles::test {

namespace {

QByteArray escaped(const QString& text) {
    return text.toHtmlEscaped().toUtf8();
}

// Column letters count in base 26 without a zero digit, which is why 1 is subtracted at each step.
// Column 25 gives Z; column 26 starts with c = 27, gives A, leaves c = 1 and gives A again, so row
// 0 there is "AA1".
QByteArray cellName(size_t row, size_t column) {
    QByteArray letters;
    size_t c = column + 1;
    while (c > 0) {
        letters.prepend(static_cast<char>('A' + (c - 1) % 26));
        c = (c - 1) / 26;
    }
    return letters + QByteArray::number(static_cast<qulonglong>(row + 1));
}

void put16(QByteArray& out, quint16 v) {
    char b[2];
    qToLittleEndian(v, b);
    out.append(b, 2);
}
void put32(QByteArray& out, quint32 v) {
    char b[4];
    qToLittleEndian(v, b);
    out.append(b, 4);
}
void putDouble(QByteArray& out, double v) {
    char b[8];
    std::memcpy(b, &v, 8);
    out.append(b, 8);
}
// A record is its type, its data length and the data. The length has 16 bits and no continuation
// records are written, so the data must fit a single BIFF8 record, at most 8224 bytes.
void record(QByteArray& out, quint16 type, const QByteArray& data) {
    put16(out, type);
    put16(out, static_cast<quint16>(data.size()));
    out += data;
}
QByteArray bof(quint16 kind) {
    QByteArray d;
    put16(d, 0x0600);
    put16(d, kind);
    put16(d, 0x0DBB);
    put16(d, 0x07CC);
    put32(d, 0);
    put32(d, 6);
    return d;
}

} // namespace

QByteArray xlsxSheetXml(const WorkbookRows& rows, QByteArray* sharedStrings) {
    QStringList strings;
    QByteArray sheet =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
        "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
        "<sheetData>";
    for (size_t r = 0; r < rows.size(); ++r) {
        sheet += "<row r=\"" + QByteArray::number(static_cast<qulonglong>(r + 1)) + "\">";
        for (size_t c = 0; c < rows[r].size(); ++c) {
            const QVariant& cell = rows[r][c];
            // Later cells keep their place because each one carries its own name; a row with no
            // cells still gets its element.
            if (!cell.isValid())
                continue;
            if (cell.typeId() == QMetaType::QString) {
                // Repeated texts are not merged: each string cell adds an entry and points at the
                // one just added.
                strings << cell.toString();
                sheet += "<c r=\"" + cellName(r, c) + "\" t=\"s\"><v>" +
                         QByteArray::number(strings.size() - 1) + "</v></c>";
            } else {
                // 17 significant digits are enough to read back exactly the same double.
                sheet += "<c r=\"" + cellName(r, c) + "\"><v>" +
                         QByteArray::number(cell.toDouble(), 'g', 17) + "</v></c>";
            }
        }
        sheet += "</row>";
    }
    sheet += "</sheetData></worksheet>";
    QByteArray shared = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                        "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">";
    for (const QString& s : strings)
        shared += "<si><t>" + escaped(s) + "</t></si>";
    shared += "</sst>";
    *sharedStrings = shared;
    return sheet;
}

// Uses EXPECT because ASSERT returns without a value and so needs a void function; a failure is
// reported but the function goes on.
QByteArray zipBytes(const std::vector<std::pair<QString, QByteArray>>& parts) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    QuaZip zip(&buffer);
    EXPECT_TRUE(zip.open(QuaZip::mdCreate));
    for (const auto& [name, content] : parts) {
        QuaZipFile file(&zip);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly, QuaZipNewInfo(name)));
        file.write(content);
        file.close();
    }
    // Closing writes the zip's central directory, so the bytes are complete only after this.
    zip.close();
    return bytes;
}

// An entry in replaced overrides the part of the same name or, if there is none, is added at the
// end. This lets a test supply a damaged or extra part; a part can be emptied this way but not
// left out.
QByteArray xlsxBytes(const WorkbookRows& rows,
                     const std::vector<std::pair<QString, QByteArray>>& replaced) {
    QByteArray shared;
    const QByteArray sheet = xlsxSheetXml(rows, &shared);
    // The sheet is found through a chain: the workbook's r:id "rId1" leads to the relationship of
    // that id, whose target is the sheet's path below xl. Changing one of these names means
    // changing its partners.
    std::vector<std::pair<QString, QByteArray>> parts = {
        {"[Content_Types].xml", "<?xml version=\"1.0\"?><Types/>"},
        {"xl/workbook.xml",
         "<?xml version=\"1.0\"?><workbook xmlns:r=\"http://schemas.openxmlformats.org/"
         "officeDocument/2006/relationships\"><sheets><sheet name=\"Munka1\" sheetId=\"1\" "
         "r:id=\"rId1\"/></sheets></workbook>"},
        {"xl/_rels/workbook.xml.rels",
         "<?xml version=\"1.0\"?><Relationships><Relationship Id=\"rId1\" "
         "Type=\"worksheet\" Target=\"worksheets/sheet1.xml\"/></Relationships>"},
        {"xl/worksheets/sheet1.xml", sheet},
        {"xl/sharedStrings.xml", shared},
    };
    for (const auto& [name, content] : replaced) {
        bool found = false;
        for (auto& part : parts) {
            if (part.first == name) {
                part.second = content;
                found = true;
            }
        }
        if (!found)
            parts.emplace_back(name, content);
    }
    return zipBytes(parts);
}

QByteArray xlsBytes(const WorkbookRows& rows) {
    QStringList strings;
    QByteArray cells;
    size_t columns = 0;
    for (size_t r = 0; r < rows.size(); ++r) {
        columns = std::max(columns, rows[r].size());
        for (size_t c = 0; c < rows[r].size(); ++c) {
            const QVariant& cell = rows[r][c];
            if (!cell.isValid())
                continue;
            QByteArray d;
            put16(d, static_cast<quint16>(r));
            put16(d, static_cast<quint16>(c));
            // Index 15 is the one cell format, after the fifteen style formats 0 to 14 written
            // below.
            put16(d, 15);
            if (cell.typeId() == QMetaType::QString) {
                strings << cell.toString();
                put32(d, static_cast<quint32>(strings.size() - 1));
                record(cells, 0x00FD, d);
            } else {
                putDouble(d, cell.toDouble());
                record(cells, 0x0203, d);
            }
        }
    }
    QByteArray sst;
    // The total and the distinct count are equal because repeated strings are stored again.
    put32(sst, static_cast<quint32>(strings.size()));
    put32(sst, static_cast<quint32>(strings.size()));
    for (const QString& s : strings) {
        // The length counts UTF-16 units, matching the loop below, so a character outside the
        // basic plane counts as two. The flag byte after it says that the units are two bytes
        // wide.
        put16(sst, static_cast<quint16>(s.size()));
        sst.append(char(1));
        for (const QChar ch : s)
            put16(sst, ch.unicode());
    }
    QByteArray globals;
    record(globals, 0x0809, bof(0x0005));
    QByteArray codepage;
    put16(codepage, 1200);
    record(globals, 0x0042, codepage);
    for (int i = 0; i < 16; ++i) {
        QByteArray xf(20, '\0');
        xf[4] = i < 15 ? char(0xF5) : char(0x01); // style XFs, then one cell XF
        xf[5] = i < 15 ? char(0xFF) : char(0x00);
        record(globals, 0x00E0, xf);
    }
    const qsizetype boundSheetAt = globals.size();
    QByteArray boundSheet;
    put32(boundSheet, 0); // the sheet's offset, filled in below
    boundSheet.append(char(0));
    boundSheet.append(char(0));
    // The length of "Munka1"; it must change together with the name.
    boundSheet.append(char(6));
    boundSheet.append(char(0));
    boundSheet.append("Munka1");
    record(globals, 0x0085, boundSheet);
    record(globals, 0x00FC, sst);
    record(globals, 0x000A, QByteArray());
    QByteArray sheet;
    record(sheet, 0x0809, bof(0x0010));
    QByteArray dimension;
    put32(dimension, 0);
    // The end of the range is one past the last row, and likewise for columns, so the plain counts
    // fit.
    put32(dimension, static_cast<quint32>(rows.size()));
    put16(dimension, 0);
    put16(dimension, static_cast<quint16>(columns));
    put16(dimension, 0);
    record(sheet, 0x0200, dimension);
    sheet += cells;
    record(sheet, 0x000A, QByteArray());
    // Possible only now that the globals are complete: the sheet starts right after them, so their
    // size is its offset. The 4 skips the record's own type and length to reach the offset field.
    qToLittleEndian(static_cast<quint32>(globals.size()), globals.data() + boundSheetAt + 4);
    QByteArray stream = globals + sheet;
    // A stream below the 4096 cut-off would have to live in the mini stream, which this file does
    // not have, so a short one is padded up to the limit.
    if (stream.size() < 4096)
        stream.append(QByteArray(4096 - stream.size(), '\0'));
    // Rounds up to whole sectors: 4096 bytes take 8, 4097 take 9.
    const int streamSectors = static_cast<int>((stream.size() + 511) / 512);
    stream.append(QByteArray(streamSectors * 512 - stream.size(), '\0'));

    QByteArray header;
    header.append("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    header.append(QByteArray(16, '\0'));
    put16(header, 0x003E);
    put16(header, 0x0003);
    put16(header, 0xFFFE);
    // Sector sizes are powers of two: 9 means 512 bytes, and 6 means 64 bytes for mini sectors.
    put16(header, 9);
    put16(header, 6);
    header.append(QByteArray(6, '\0'));
    put32(header, 0);          // directory sectors (version 3)
    put32(header, 1);          // FAT sectors
    put32(header, 1);          // first directory sector
    put32(header, 0);          // transaction signature
    put32(header, 4096);       // mini stream cut-off
    put32(header, 0xFFFFFFFE); // no mini FAT
    put32(header, 0);
    put32(header, 0xFFFFFFFE); // no DIFAT sectors
    put32(header, 0);
    put32(header, 0); // DIFAT[0]: the FAT is sector 0
    for (int i = 1; i < 109; ++i)
        put32(header, 0xFFFFFFFF);

    // The table has one entry per sector: 0 is the table itself, 1 the directory, and the stream
    // starts at 2. Each stream entry names the next sector, so with 8 sectors entries 2 to 8 hold
    // 3 to 9 and entry 9 ends the chain. The single table sector has room for 128 entries, which
    // limits the stream to 126 sectors, or 64512 bytes.
    QByteArray fat;
    put32(fat, 0xFFFFFFFD);
    put32(fat, 0xFFFFFFFE);
    for (int i = 0; i < streamSectors; ++i)
        put32(fat, i + 1 < streamSectors ? static_cast<quint32>(3 + i) : 0xFFFFFFFE);
    fat.append(QByteArray(512 - fat.size(), '\xFF'));

    // Each entry must come to exactly 128 bytes, so that four of them fill the one directory
    // sector.
    const auto entry = [](const QString& name, quint8 type, quint32 child, quint32 start,
                          quint32 size) {
        QByteArray e;
        for (const QChar ch : name)
            put16(e, ch.unicode());
        e.append(QByteArray(64 - e.size(), '\0'));
        // The length is in bytes and includes the terminating zero: "Workbook" gives (8 + 1) × 2 =
        // 18. An unused entry has length 0.
        put16(e, static_cast<quint16>(name.isEmpty() ? 0 : (name.size() + 1) * 2));
        e.append(char(type));
        e.append(char(1));
        put32(e, 0xFFFFFFFF);
        put32(e, 0xFFFFFFFF);
        put32(e, child);
        e.append(QByteArray(16 + 4 + 16, '\0'));
        put32(e, start);
        put32(e, size);
        put32(e, 0);
        return e;
    };
    // The root's child 1 is the index of the "Workbook" entry, whose start 2 is the stream's first
    // sector. Two unused entries fill up the sector.
    QByteArray directory =
        entry("Root Entry", 5, 1, 0xFFFFFFFE, 0) +
        entry("Workbook", 2, 0xFFFFFFFF, 2, static_cast<quint32>(stream.size())) +
        entry(QString(), 0, 0xFFFFFFFF, 0, 0) + entry(QString(), 0, 0xFFFFFFFF, 0, 0);
    // The sector numbers used above depend on this order; the header comes before sector 0 and is
    // not counted.
    return header + fat + directory + stream;
}

// A failed ASSERT leaves only this function, so the calling test carries on unless it checks for
// the failure. The file is closed when it goes out of scope.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

} // namespace vantor::articles::test
