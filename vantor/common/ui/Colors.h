#pragma once

#include <QColor>
#include <QString>

#include <cstdint>
#include <optional>

class QWidget;

namespace vantor::ui {

// A Windows colour value (0x00BBGGRR, or a system colour with the high bit set and the
// system colour index in the low byte) as a QColor; system colours follow the application's
// palette at the moment of the call.
QColor colorFromWindows(uint32_t value);
// Parses "&H00BBGGRR&", "&HBBGGRR" or a decimal number; nullopt for anything else.
std::optional<uint32_t> parseWindowsColor(const QString& text);
// parseWindowsColor() and colorFromWindows() together; an invalid QColor for a bad text.
QColor colorFromWindows(const QString& text);

// The system window colour (&H80000005&): the resting colour of ordinary edit boxes.
QColor systemWindowColor();

// Sets a widget's back colour: the base of edit boxes, lists and grids, the face of push
// buttons, the filled background of the rest (labels, check boxes, option buttons, frames).
// A colour other than the system window colour shows while the control is disabled too, and a
// disabled box keeps dark text on it.
void setBackColor(QWidget* widget, const QColor& color);
// Sets a widget's fore colour (text and window text).
void setForeColor(QWidget* widget, const QColor& color);
// The back colour that setBackColor() would change.
QColor backColor(const QWidget* widget);

} // namespace vantor::ui
