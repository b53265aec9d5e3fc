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
// Runs `clicked` on every left click of a widget that is no button (a label used as one).
void onClick(QWidget* widget, QObject* context, std::function<void()> clicked);

} // namespace vantor::partners
