#pragma once

#include "GkUtakTavolsagaTorzsFormX.h"
#include "RawSql.h"
#include "WindowHarness.h"

#include "core/ProgramValues.h"
#include "recordset/Database.h"
#include "recordset/Recordset.h"
#include "ui/DataControl.h"
#include "ui/WindowRegistry.h"

#include <QLineEdit>
#include <QMainWindow>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <optional>

namespace vantor::trips::test {

using vantor::test::execRaw;

// A window that stands in for a master of another library: the scripted action decides what
// it hands back, and its exit unloads it.
class StandInWindow : public ui::Window {
protected:
    void setupForm(QMainWindow*) override {}
};

// The route-distance master on a fresh data folder, with stand-ins for the windows it opens.
class RoutesFixture : public ::testing::Test {
protected:
    RoutesFixture() {
        resetProgramValues();
        for (const char* name : {"OrszagokFormX", "HelpFormX"})
            h.registry().registerClass(QString::fromLatin1(name),
                                       [] { return std::make_unique<StandInWindow>(); });
    }

    // One route; a missing distance or country code is stored as Null.
    void addRoute(const QString& from, const QString& to, std::optional<double> km = std::nullopt,
                  const QString& fromCountry = QString(), const QString& toCountry = QString()) {
        auto quoted = [](const QString& text) {
            return text.isNull() ? QStringLiteral("NULL")
                                 : QLatin1Char('\'') + QString(text).replace("'", "''") +
                                       QLatin1Char('\'');
        };
        execRaw("Vantor.nlb",
                QStringLiteral("INSERT INTO UtakTavolsag (Honnan, Hova, TávolságKm, HonnanOrszág, "
                               "HovaOrszág) VALUES (%1, %2, %3, %4, %5)")
                    .arg(quoted(from), quoted(to),
                         km ? QString::number(*km) : QStringLiteral("NULL"), quoted(fromCountry),
                         quoted(toCountry)));
    }

    GkUtakTavolsagaTorzsFormX& open() { return h.open<GkUtakTavolsagaTorzsFormX>(); }
    Recordset* set() {
        ui::DataControl* data = h.window<GkUtakTavolsagaTorzsFormX>().dataControl("UtTavTorzsData");
        return data ? data->recordset() : nullptr;
    }
    int currentIndex() { return set() ? set()->currentIndex() : -2; }
    // A field of the current row as shown text.
    QString current(const char* field) {
        Value value;
        if (!set() || !set()->hasCurrentRow() || !set()->field(QString::fromUtf8(field), &value))
            return QStringLiteral("<no current row>");
        return value.toDisplayText();
    }
    // The table as "from>to:km:fromCountry>toCountry" lines, Null shown as "~".
    QStringList table() {
        QStringList lines;
        for (const auto& row : h.rows("Vantor.nlb", "UtakTavolsag")) {
            auto text = [](const Value& v) {
                return v.isNull() ? QStringLiteral("~") : v.toDisplayText();
            };
            lines << text(row[0]) + ">" + text(row[1]) + ":" + text(row[2]) + ":" + text(row[3]) +
                         ">" + text(row[4]);
        }
        return lines;
    }
    void retype(const QString& box, const QString& text) {
        h.find<QLineEdit>(box)->selectAll();
        if (text.isEmpty())
            h.press(box, Qt::Key_Backspace);
        else
            h.type(box, text);
    }

    vantor::test::WindowHarness h;
};

} // namespace vantor::trips::test
