/*
 * Reads the first worksheet of an .xlsx or .xls workbook into a Sheet of rows of Values.
 * readSpreadsheet checks the file and picks the reader by suffix. readXlsx unpacks the package
 * parts with QuaZip, finds the sheet's path, loads the shared strings and then walks the sheet's
 * XML; readXls asks FreeXL cell by cell. The SheetLimits bound file size, unpacked size, rows,
 * columns and text length. The first problem ends the reading with std::nullopt and a message in
 * *error, so a partly read sheet is not returned.
 */
#include "SpreadsheetReader.h"

#include <QBuffer>
#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QXmlStreamReader>

#include <quazip.h>
#include <quazipfile.h>

#include <freexl.h>

#include <cmath>

namespace vantor::articles {

namespace {

const QString kDamaged =
    QStringLiteral("A munkafüzet sérült vagy nem olvasható (%1)! Nem történt importálás.");
const QString kTooLarge = QStringLiteral("A munkafüzet túl nagy (%1)! Nem történt importálás.");

// One part of the package, unpacked up to the limit; nullopt with *error when it is missing,
// damaged or larger than the limit (whatever its header claims).
std::optional<QByteArray> readPart(QuaZip& zip, const QString& name, const SheetLimits& limits,
                                   bool required, QString* error) {
    // Part names are matched without regard to case. A missing optional part leaves *error
    // untouched, and readSharedStrings relies on that to tell "not there" from "damaged".
    if (!zip.setCurrentFile(name, QuaZip::csInsensitive)) {
        if (required)
            *error = kDamaged.arg(QStringLiteral("hiányzik: ") + name);
        return std::nullopt;
    }
    QuaZipFile part(&zip);
    if (!part.open(QIODevice::ReadOnly)) {
        *error = kDamaged.arg(name);
        return std::nullopt;
    }
    QByteArray data;
    char buffer[64 * 1024];
    for (;;) {
        const qint64 read = part.read(buffer, sizeof buffer);
        if (read < 0) {
            *error = kDamaged.arg(name);
            return std::nullopt;
        }
        if (read == 0)
            break;
        // Tested before appending, so data never grows past the limit. With a limit of 100000
        // bytes the first full block of 65536 is kept, and a second full one would make 131072 and
        // is refused.
        if (data.size() + read > limits.maxPartBytes) {
            *error = kTooLarge.arg(name);
            return std::nullopt;
        }
        data.append(buffer, read);
    }
    part.close();
    // The checksum of a zip entry is verified when the entry is closed, so the error can only be
    // asked for after close(). Without this check, altered content could pass as good data.
    if (part.getZipError() != UNZ_OK) {
        *error = kDamaged.arg(name);
        return std::nullopt;
    }
    return data;
}

// A document type declaration, which a workbook never needs and which would let entities
// multiply the text, counts as damage.
bool xmlFailed(const QXmlStreamReader& xml, const QString& part, QString* error) {
    // Has to be called after each readNext so that the declaration is caught as its own token,
    // before any element of the document is read.
    if (xml.tokenType() == QXmlStreamReader::DTD) {
        *error = kDamaged.arg(part + QStringLiteral(": DTD"));
        return true;
    }
    if (xml.hasError()) {
        *error = kDamaged.arg(part + QStringLiteral(": ") + xml.errorString());
        return true;
    }
    return false;
}

// The package path of the first sheet: the workbook's first <sheet>, through its relation.
QString firstSheetPath(QuaZip& zip, const SheetLimits& limits, QString* error) {
    const QString fallback = QStringLiteral("xl/worksheets/sheet1.xml");
    QString ignored;
    // Problems with these two parts are not reported here: the usual path is tried instead, and
    // readXlsx reads that one as required and reports it if it is missing.
    const std::optional<QByteArray> workbook =
        readPart(zip, QStringLiteral("xl/workbook.xml"), limits, false, &ignored);
    const std::optional<QByteArray> relations =
        readPart(zip, QStringLiteral("xl/_rels/workbook.xml.rels"), limits, false, &ignored);
    if (!workbook || !relations)
        return fallback;
    QString relationId;
    QXmlStreamReader xml(*workbook);
    while (!xml.atEnd() && relationId.isEmpty()) {
        xml.readNext();
        // An empty path is the sign of failure to readXlsx, with *error already filled in; every
        // other return gives a path.
        if (xmlFailed(xml, QStringLiteral("workbook.xml"), error))
            return QString();
        if (xml.isStartElement() && xml.name() == QLatin1String("sheet")) {
            // Compares the name without its prefix, so r:id is found whatever prefix the file
            // uses, while sheetId does not match.
            for (const QXmlStreamAttribute& attribute : xml.attributes()) {
                if (attribute.name() == QLatin1String("id"))
                    relationId = attribute.value().toString();
            }
        }
    }
    QXmlStreamReader rels(*relations);
    // Skipped when no relation id was found, which leads to the fallback path.
    while (!rels.atEnd() && !relationId.isEmpty()) {
        rels.readNext();
        if (xmlFailed(rels, QStringLiteral("workbook.xml.rels"), error))
            return QString();
        if (rels.isStartElement() && rels.name() == QLatin1String("Relationship") &&
            rels.attributes().value(QLatin1String("Id")) == relationId) {
            // A target with a leading slash counts from the package root, others from the xl
            // folder: /xl/worksheets/sheet1.xml loses its slash, and worksheets/sheet2.xml becomes
            // xl/worksheets/sheet2.xml.
            QString target = rels.attributes().value(QLatin1String("Target")).toString();
            if (target.startsWith(QLatin1Char('/')))
                return target.mid(1);
            return QStringLiteral("xl/") + target;
        }
    }
    return fallback;
}

// The position in the result is the index that cells of type s refer to, so the order must be kept
// and no entry may be skipped, not even an empty one.
std::optional<std::vector<QString>> readSharedStrings(QuaZip& zip, const SheetLimits& limits,
                                                      QString* error) {
    std::vector<QString> strings;
    QString missing;
    const std::optional<QByteArray> data =
        readPart(zip, QStringLiteral("xl/sharedStrings.xml"), limits, false, &missing);
    if (!data) {
        // A workbook without this part is valid and gives an empty table; only a part that is
        // there but unreadable ends the import.
        if (!missing.isEmpty()) {
            *error = missing;
            return std::nullopt;
        }
        return strings;
    }
    QXmlStreamReader xml(*data);
    QString current;
    // Counts open rPh elements, whose text is a reading aid and would otherwise be mixed into the
    // string.
    int phonetic = 0;
    bool inItem = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xmlFailed(xml, QStringLiteral("sharedStrings.xml"), error))
            return std::nullopt;
        if (xml.isStartElement()) {
            if (xml.name() == QLatin1String("si")) {
                inItem = true;
                current.clear();
            } else if (xml.name() == QLatin1String("rPh")) {
                ++phonetic;
            } else if (xml.name() == QLatin1String("t") && inItem && phonetic == 0) {
                // An entry may be split into formatted runs, each with its own t element: the runs
                // "Vám" and "tarifa" make the single entry "Vámtarifa".
                current += xml.readElementText(QXmlStreamReader::SkipChildElements);
                // readElementText moves the reader forward itself, so an error inside the text has
                // to be looked for here as well.
                if (xmlFailed(xml, QStringLiteral("sharedStrings.xml"), error))
                    return std::nullopt;
                if (current.size() > limits.maxTextLength) {
                    *error = kTooLarge.arg(QStringLiteral("túl hosszú szöveg"));
                    return std::nullopt;
                }
            }
        } else if (xml.isEndElement()) {
            if (xml.name() == QLatin1String("rPh")) {
                --phonetic;
            } else if (xml.name() == QLatin1String("si")) {
                inItem = false;
                if (static_cast<int>(strings.size()) >= limits.maxSharedStrings) {
                    *error = kTooLarge.arg(QStringLiteral("túl sok szöveg"));
                    return std::nullopt;
                }
                strings.push_back(current);
            }
        }
    }
    return strings;
}

// The zero-based column of a cell reference ("B7" → 1); -1 when it is none.
int columnOf(QStringView reference) {
    // Works as base 26 with digits from 1 to 26. For AB12, A gives 1, B gives 1 * 26 + 2 = 28, the
    // digit ends the loop and the result is 27.
    int column = 0;
    int letters = 0;
    for (const QChar c : reference) {
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) {
            column = column * 26 + (c.unicode() - 'A' + 1);
            // Stopping at a fourth letter also keeps the sum far from overflowing an int, however
            // long the reference is.
            if (++letters > 3)
                return -1;
        } else {
            break;
        }
    }
    return letters == 0 ? -1 : column - 1;
}

std::optional<Sheet> readXlsx(const QString& path, const SheetLimits& limits, QString* error) {
    QuaZip zip(path);
    if (!zip.open(QuaZip::mdUnzip)) {
        *error = kDamaged.arg(QStringLiteral("nem .xlsx csomag"));
        return std::nullopt;
    }
    // The sheet is read last because its cells need the shared strings to be complete; the two may
    // come in any order in the package.
    const QString sheetPath = firstSheetPath(zip, limits, error);
    if (sheetPath.isEmpty())
        return std::nullopt;
    const std::optional<std::vector<QString>> shared = readSharedStrings(zip, limits, error);
    if (!shared)
        return std::nullopt;
    const std::optional<QByteArray> data = readPart(zip, sheetPath, limits, true, error);
    if (!data)
        return std::nullopt;

    Sheet sheet;
    QXmlStreamReader xml(*data);
    // nextRow and nextColumn are the lowest positions still allowed. They place rows and cells
    // without a reference, and they expose those that repeat or go backwards.
    int nextRow = 0;
    int nextColumn = 0;
    // Points into sheet.rows, which may move its elements when it grows, so it is set again after
    // every resize. While it is null, cells are ignored.
    std::vector<Value>* row = nullptr;
    QString cellType;
    // Is -1 between cells, so that text outside a cell is not taken for a value.
    int cellColumn = -1;
    std::optional<Value> cellValue;
    QString inlineText; // the runs of an inline string so far
    int phonetic = 0;   // depth of phonetic runs, whose text is no part of the cell's
    const QString part = QStringLiteral("munkalap");
    while (!xml.atEnd()) {
        xml.readNext();
        if (xmlFailed(xml, part, error))
            return std::nullopt;
        if (xml.isStartElement()) {
            const auto name = xml.name();
            if (name == QLatin1String("row")) {
                // Row numbers in the file start at 1. If r is 5 after row 2, index becomes 4 and
                // the resize below makes five rows, leaving the third and fourth empty.
                int index = nextRow;
                if (const auto r = xml.attributes().value(QLatin1String("r")); !r.isEmpty()) {
                    bool ok = false;
                    index = r.toInt(&ok) - 1;
                    // Refuses a repeated or descending row number as well as 0, which would give
                    // index -1.
                    if (!ok || index < nextRow) {
                        *error = kDamaged.arg(QStringLiteral("hibás sorszám"));
                        return std::nullopt;
                    }
                }
                // Checked before the resize, so a huge row number in a small file cannot make the
                // program allocate that many rows.
                if (index >= limits.maxRows) {
                    *error = kTooLarge.arg(QStringLiteral("több mint %1 sor").arg(limits.maxRows));
                    return std::nullopt;
                }
                sheet.rows.resize(index + 1);
                row = &sheet.rows.back();
                nextRow = index + 1;
                nextColumn = 0;
            } else if (name == QLatin1String("c") && row) {
                const QXmlStreamAttributes attributes = xml.attributes();
                cellType = attributes.value(QLatin1String("t")).toString();
                cellColumn = nextColumn;
                if (const auto r = attributes.value(QLatin1String("r")); !r.isEmpty())
                    cellColumn = columnOf(r);
                // Covers both an unreadable reference, for which columnOf returns -1, and a cell
                // that repeats a column or steps back.
                if (cellColumn < 0 || cellColumn < nextColumn) {
                    *error = kDamaged.arg(QStringLiteral("hibás cellahivatkozás"));
                    return std::nullopt;
                }
                nextColumn = cellColumn + 1;
                // Clears what the previous cell left, so a cell without content stays empty
                // instead of repeating its neighbour's value.
                cellValue.reset();
                inlineText.clear();
                phonetic = 0;
            } else if (name == QLatin1String("rPh")) {
                ++phonetic;
            } else if (name == QLatin1String("t") && row && cellColumn >= 0) {
                // An inline string may come in several formatted runs: the cell holds them all.
                const QString text = xml.readElementText(QXmlStreamReader::SkipChildElements);
                if (xmlFailed(xml, part, error))
                    return std::nullopt;
                // The text is read before this test so that the reader has passed the element
                // either way; phonetic text is then simply dropped.
                if (phonetic > 0)
                    continue;
                inlineText += text;
                if (inlineText.size() > limits.maxTextLength) {
                    *error = kTooLarge.arg(QStringLiteral("túl hosszú szöveg"));
                    return std::nullopt;
                }
                cellValue = Value::text(inlineText);
            } else if (name == QLatin1String("v") && row && cellColumn >= 0) {
                const QString text = xml.readElementText(QXmlStreamReader::SkipChildElements);
                if (xmlFailed(xml, part, error))
                    return std::nullopt;
                if (text.size() > limits.maxTextLength) {
                    *error = kTooLarge.arg(QStringLiteral("túl hosszú szöveg"));
                    return std::nullopt;
                }
                // Here the text is an index into the shared strings and not the value itself. It
                // is range-checked because it comes from the file.
                if (cellType == QLatin1String("s")) {
                    bool ok = false;
                    const int index = text.toInt(&ok);
                    if (!ok || index < 0 || index >= static_cast<int>(shared->size())) {
                        *error = kDamaged.arg(QStringLiteral("hibás szöveghivatkozás"));
                        return std::nullopt;
                    }
                    cellValue = Value::text((*shared)[index]);
                } else if (cellType == QLatin1String("b")) {
                    cellValue = Value::boolean(text.trimmed() == QLatin1String("1"));
                } else if (cellType.isEmpty() || cellType == QLatin1String("n")) {
                    bool ok = false;
                    // Expects a decimal point whatever the user's locale. Text that is no finite
                    // number is kept as text instead of being lost. Cell styles are not read, so a
                    // date stored as a number arrives as its serial number.
                    const double number = text.toDouble(&ok);
                    cellValue =
                        ok && std::isfinite(number) ? Value::real(number) : Value::text(text);
                } else {
                    cellValue = Value::text(text); // str, e
                }
            }
        } else if (xml.isEndElement() && xml.name() == QLatin1String("rPh")) {
            --phonetic;
        } else if (xml.isEndElement() && xml.name() == QLatin1String("c") && row &&
                   cellColumn >= 0) {
            // Only cells that hold a value are counted as left out. With a limit of 10 columns,
            // indexes 0 to 9 are kept and a value at index 10 raises the count.
            if (cellValue && cellColumn >= limits.maxColumns) {
                ++sheet.cellsLeftOut;
            } else if (cellValue) {
                // A row grows only as far as its last filled cell, with nulls in the gaps. Rows
                // may therefore differ in length or be empty, and users of the sheet must check
                // the size before indexing.
                if (static_cast<int>(row->size()) <= cellColumn)
                    row->resize(cellColumn + 1, Value::null());
                (*row)[cellColumn] = *cellValue;
            }
            cellColumn = -1;
        }
    }
    return sheet;
}

// Differs from readXlsx in shape: every row gets the full column count, and a sheet that is too
// wide is refused instead of being cut with a count of the cells left out.
std::optional<Sheet> readXls(const QString& path, const SheetLimits& limits, QString* error) {
    const void* handle = nullptr;
    // FreeXL takes a plain char path, so the name is converted to the encoding of the local file
    // system.
    const QByteArray localPath = QFile::encodeName(path);
    const int opened = freexl_open(localPath.constData(), &handle);
    // Closes the handle on every return below. It is set up before the result is checked, so a
    // handle left by a failed open is released too.
    struct Closer {
        const void* handle;
        ~Closer() {
            if (handle)
                freexl_close(handle);
        }
    } closer{handle};
    if (opened != FREEXL_OK || !handle) {
        *error = kDamaged.arg(QStringLiteral("nem .xls munkafüzet"));
        return std::nullopt;
    }
    unsigned int sheets = 0;
    if (freexl_get_info(handle, FREEXL_BIFF_SHEET_COUNT, &sheets) != FREEXL_OK || sheets == 0 ||
        freexl_select_active_worksheet(handle, 0) != FREEXL_OK) {
        *error = kDamaged.arg(QStringLiteral("nincs munkalap"));
        return std::nullopt;
    }
    unsigned int rows = 0;
    unsigned short columns = 0;
    if (freexl_worksheet_dimensions(handle, &rows, &columns) != FREEXL_OK) {
        *error = kDamaged.arg(QStringLiteral("munkalap méret"));
        return std::nullopt;
    }
    // Rows and columns are checked before any memory is reserved for them, since the dimensions
    // come from the file.
    if (rows > static_cast<unsigned>(limits.maxRows)) {
        *error = kTooLarge.arg(QStringLiteral("több mint %1 sor").arg(limits.maxRows));
        return std::nullopt;
    }
    if (columns > limits.maxColumns) {
        *error = kTooLarge.arg(QStringLiteral("több mint %1 oszlop").arg(limits.maxColumns));
        return std::nullopt;
    }
    Sheet sheet;
    sheet.rows.resize(rows);
    for (unsigned int r = 0; r < rows; ++r) {
        std::vector<Value>& row = sheet.rows[r];
        // Filling with nulls first means that a cell type the switch does not handle simply stays
        // null.
        row.assign(columns, Value::null());
        for (unsigned short c = 0; c < columns; ++c) {
            FreeXL_CellValue cell;
            if (freexl_get_cell_value(handle, r, c, &cell) != FREEXL_OK) {
                *error = kDamaged.arg(QStringLiteral("cella"));
                return std::nullopt;
            }
            switch (cell.type) {
            case FREEXL_CELL_INT:
                // Whole numbers become reals too, so a number has the same kind of Value whichever
                // file format it came from.
                row[c] = Value::real(cell.value.int_value);
                break;
            case FREEXL_CELL_DOUBLE:
                row[c] = std::isfinite(cell.value.double_value)
                             ? Value::real(cell.value.double_value)
                             : Value::null();
                break;
            case FREEXL_CELL_TEXT:
            case FREEXL_CELL_SST_TEXT:
            case FREEXL_CELL_DATE:
            case FREEXL_CELL_DATETIME:
            case FREEXL_CELL_TIME: {
                QString text =
                    cell.value.text_value ? QString::fromUtf8(cell.value.text_value) : QString();
                if (text.size() > limits.maxTextLength) {
                    *error = kTooLarge.arg(QStringLiteral("túl hosszú szöveg"));
                    return std::nullopt;
                }
                // FreeXL hands dates over as text, which is parsed back here. Times without a date
                // skip this and stay text.
                if (cell.type == FREEXL_CELL_DATE || cell.type == FREEXL_CELL_DATETIME) {
                    const QDateTime moment =
                        QDateTime::fromString(text, cell.type == FREEXL_CELL_DATE
                                                        ? QStringLiteral("yyyy-MM-dd")
                                                        : QStringLiteral("yyyy-MM-dd HH:mm:ss"));
                    if (moment.isValid()) {
                        // Day 0 is 30 December 1899 and the time is the fraction of the day:
                        // 2024-03-05 12:00:00 gives 45356 days plus 43200000 / 86400000, so
                        // 45356.5.
                        const qint64 days = QDate(1899, 12, 30).daysTo(moment.date());
                        row[c] =
                            Value::date(days + moment.time().msecsSinceStartOfDay() / 86400000.0);
                        // Leaves the switch with the date stored. Text that did not parse as a
                        // date falls through to the line that keeps it as text.
                        break;
                    }
                }
                row[c] = Value::text(text);
                break;
            }
            default:
                break;
            }
        }
    }
    return sheet;
}

} // namespace

std::optional<Sheet> readSpreadsheet(const QString& path, QString* error,
                                     const SheetLimits& limits) {
    const QFileInfo info(path);
    if (!info.isFile() || !info.isReadable()) {
        *error = QStringLiteral("A munkafüzet nem található vagy nem olvasható: %1").arg(path);
        return std::nullopt;
    }
    // Checked before either library opens the file. It bounds the packed size only; for .xlsx,
    // readPart limits the unpacked size separately.
    if (info.size() > limits.maxFileBytes) {
        *error = kTooLarge.arg(QStringLiteral("%1 bájt").arg(info.size()));
        return std::nullopt;
    }
    // The reader is chosen by the file name alone, in any case (.XLSX works too). A file whose
    // content does not match its suffix is reported as damaged by the chosen reader when it cannot
    // open it.
    const QString suffix = info.suffix().toLower();
    if (suffix == QLatin1String("xlsx"))
        return readXlsx(path, limits, error);
    if (suffix == QLatin1String("xls"))
        return readXls(path, limits, error);
    *error = QStringLiteral("Csak .xlsx vagy .xls munkafüzet importálható!");
    return std::nullopt;
}

} // namespace vantor::articles
