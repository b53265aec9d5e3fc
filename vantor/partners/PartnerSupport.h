#pragma once

#include <QString>

#include <functional>

class QLineEdit;
class QObject;
class QWidget;

namespace vantor {
class DataSource;
struct PurgeEmptyRowsOptions;
struct PurgeOutcome;
} // namespace vantor

namespace vantor::partners {

// Tabbing into the box leaves the caret where it falls instead of selecting the whole text.
void keepCaretOnTab(QLineEdit* box);
// A click into the box selects its whole text (tabbing into it does not).
void selectAllOnClick(QLineEdit* box);
// Runs `clicked` on every left click of a widget that is no button (a label used as one).
void onClick(QWidget* widget, QObject* context, std::function<void()> clicked);

// The full check of an exit inside one write transaction of the data source's file, so that
// a check of many rows costs one commit; a row that cannot be deleted stays and the walk goes
// on. When the transaction cannot begin, the rows are written one by one.
PurgeOutcome purgeInOneTransaction(DataSource& source, const PurgeEmptyRowsOptions& options);

} // namespace vantor::partners
