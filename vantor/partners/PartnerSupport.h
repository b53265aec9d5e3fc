#pragma once

#include <QString>

#include <functional>

class QLineEdit;
class QObject;
class QWidget;

namespace vantor::partners {

// Tabbing into the box leaves the caret where it falls instead of selecting the whole text.
void keepCaretOnTab(QLineEdit* box);
// A click into the box selects its whole text (tabbing into it does not).
void selectAllOnClick(QLineEdit* box);
// The box refuses, with a beep, the control characters that Ctrl with a letter types (Ctrl+H,
// Backspace, excepted), as it refuses any key outside its key class: Ctrl+V, Ctrl+C, Ctrl+X and
// Ctrl+Z do nothing there. A paste from the box's menu follows the box's key class.
void refuseControlKeys(QLineEdit* box);
// Runs `clicked` on every left click of a widget that is no button (a label used as one).
void onClick(QWidget* widget, QObject* context, std::function<void()> clicked);

} // namespace vantor::partners
