#pragma once

#include "GKTorzsFormX.h"

#include "RawSql.h"
#include "WindowHarness.h"

#include "core/HungarianFormat.h"
#include "core/ProgramValues.h"
#include "db/Connection.h"
#include "recordset/Database.h"
#include "recordset/DataSource.h"
#include "recordset/Recordset.h"
#include "ui/DataControl.h"
#include "ui/Window.h"

#include <QDate>
#include <QMainWindow>
#include <QString>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace vantor::registers::vehicletest {

using Fields = std::vector<std::pair<QString, Value>>;

inline Value day(const QDate& date) {
    return Value::date(dateSerial(date));
}
inline Value daysFromToday(int days) {
    return day(QDate::currentDate().addDays(days));
}

// Adds a row to a table of Vantor.nlb through the record-set layer.
inline void addRow(const QString& table, const Fields& fields) {
    test::addRow(QStringLiteral("Vantor.nlb"), table, fields);
}

// A vehicle with a key, a plate and a type, plus any further fields.
inline void addVehicle(int key, const QString& plate, const QString& type = QStringLiteral("Opel"),
                       Fields more = {}) {
    more.emplace_back(QStringLiteral("recordID"), Value::int32(key));
    more.emplace_back(QStringLiteral("GkFrsz"), Value::text(plate));
    if (!type.isEmpty())
        more.emplace_back(QStringLiteral("GkTipus"), Value::text(type));
    addRow(QStringLiteral("Jarmuvek"), more);
}

// Runs SQL straight on Vantor.nlb (fixtures the layer cannot make, such as triggers).
inline void execRaw(const QString& sql) {
    test::execRaw(QStringLiteral("Vantor.nlb"), sql);
}

// The current row's field of the register's vehicle list, as shown text.
inline QString current(GKTorzsFormX& window, const QString& field) {
    Recordset* set = window.dataControl(QStringLiteral("JarmuvekData"))->recordset();
    if (!set || !set->hasCurrentRow())
        return QStringLiteral("<no current row>");
    Value value;
    if (!set->field(field, &value).ok())
        return QStringLiteral("<no field>");
    return value.toDisplayText();
}

// A stand-in for a window of a later module: an empty frame that its test drives.
class StandInWindow : public ui::Window {
    Q_OBJECT
protected:
    void setupForm(QMainWindow*) override {}
};

class CimzettForm : public StandInWindow {
    Q_OBJECT
};

class SzervizmodulFormX : public StandInWindow {
    Q_OBJECT
};

class HelpFormX : public StandInWindow {
    Q_OBJECT
};

// Fresh data folder, fresh program values and the register's stand-in neighbours.
class VehicleRegisterFixture : public ::testing::Test {
protected:
    VehicleRegisterFixture() {
        resetProgramValues();
        ui::WindowRegistry& registry = ui::WindowRegistry::instance();
        registry.registerClass<CimzettForm>(QStringLiteral("CimzettForm"));
        registry.registerClass<SzervizmodulFormX>(QStringLiteral("SzervizmodulFormX"));
        registry.registerClass<HelpFormX>(QStringLiteral("HelpFormX"));
    }

    GKTorzsFormX& open() {
        GKTorzsFormX& window = h.open<GKTorzsFormX>();
        h.settle();
        return window;
    }

    test::WindowHarness h;
};

} // namespace vantor::registers::vehicletest
