#pragma once

#include "recordset/Status.h"

#include <QByteArray>
#include <QString>

class QTextDocument;

namespace vantor::ui {

// Error numbers of the rich-text box, the values users of the old control know.
enum RtfError : int {
    ErrRtfFileNotFound = 53,
    ErrRtfFileAccess = 75,
    ErrRtfInvalidFormat = 321,
};

// The code page that "\ansi" without "\ansicpg" means: the Hungarian Windows code page.
inline constexpr int DefaultRtfCodePage = 1250;

// True when data opens as an RTF document does, with "{\rtf".
bool isRtf(const QByteArray& data);

// Replaces the document's content with the formatted text of the RTF in data: paragraphs and
// line breaks, tabs, bold, italic, underline, strike-out, font sizes, colours, font names,
// alignment and indents. "\'hh" bytes are decoded through the document's code page
// ("\ansicpg", or the font's "\fcharset"), "\uN" through Unicode with "\ucN" fallbacks skipped;
// pictures, objects, tables of styles and other ignorable parts are left out. Damaged input
// never crashes or hangs: what can be read is shown. Fails, leaving the document untouched,
// only when data does not start with "{\rtf".
Status readRtf(const QByteArray& data, QTextDocument& document,
               int defaultCodePage = DefaultRtfCodePage);

// Decodes single-byte text of a Windows code page; 1250 and 1252 are built in, others go
// through the system's converters, and a code page nothing knows reads as 1252.
QString decodeCodePage(int codePage, const QByteArray& bytes);

} // namespace vantor::ui
