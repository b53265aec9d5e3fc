#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <vector>

namespace vantor::articles::test {

// Cells of a small workbook made by the tests: QString for text, double for numbers, an
// invalid QVariant for an empty cell.
using WorkbookRows = std::vector<std::vector<QVariant>>;

// An .xlsx package: the sheet's XML with shared strings for texts, as spreadsheet programs
// write it. Extra parts (name, content) are added as they are; replaced parts win.
QByteArray xlsxBytes(const WorkbookRows& rows,
                     const std::vector<std::pair<QString, QByteArray>>& replaced = {});
// The sheet part of xlsxBytes() alone.
QByteArray xlsxSheetXml(const WorkbookRows& rows, QByteArray* sharedStrings);
// A zip package of the given parts.
QByteArray zipBytes(const std::vector<std::pair<QString, QByteArray>>& parts);
// An .xls (BIFF8 in a compound file) holding one sheet.
QByteArray xlsBytes(const WorkbookRows& rows);

void writeFile(const QString& path, const QByteArray& bytes);

} // namespace vantor::articles::test
