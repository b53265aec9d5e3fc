#pragma once

#include "../registers/RegistersTestSupport.h"
#include "UtNyilvantartasFormX.h"
#include "WindowHarness.h"

#include "core/Clock.h"
#include "core/ProgramValues.h"
#include "recordset/Database.h"
#include "recordset/Recordset.h"
#include "ui/DataControl.h"

#include <QDateTime>
#include <QString>

#include <gtest/gtest.h>

#include <ostream>

// Readable strings in failure messages.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }
inline void PrintTo(const QStringList& list, std::ostream* os) {
    *os << '{' << list.join(QStringLiteral(" | ")).toStdString() << '}';
}

namespace vantor::trips::test {

// Stands in for a window the trip register opens by name; the test's action runs inside its
// modal loop and unloads it.
class StandInWindow : public ui::Window {
protected:
    void setupForm(QMainWindow*) override {}
};

// Runs SQL straight on Vantor.nlb of the data folder (fixtures).
inline void execRaw(const QString& sql) {
    registers::test::execRaw(QStringLiteral("Vantor.nlb"), sql);
}

// The trip register on a fresh data folder, with the clock at 2024-03-07 10:00:00.5.
class TripRegisterTest : public ::testing::Test {
protected:
    TripRegisterTest() {
        resetProgramValues();
        setClock([] { return QDateTime(QDate(2024, 3, 7), QTime(10, 0, 0, 500)); });
    }
    ~TripRegisterTest() override { setClock({}); }

    // Stores a leg: the column list and the values as SQL ("'ABC-123', 45358, ...").
    void leg(const QString& columns, const QString& values) {
        execRaw(QStringLiteral("INSERT INTO Utak (%1) VALUES (%2);").arg(columns, values));
    }
    UtNyilvantartasFormX& open() {
        m_window = &h.open<UtNyilvantartasFormX>();
        h.settle();
        return *m_window;
    }
    // Registers a stand-in for a window the register calls.
    void standIn(const QString& className) {
        h.registry().registerClass(className, [] { return std::make_unique<StandInWindow>(); });
    }
    Recordset* trips() {
        ui::DataControl* data = m_window ? m_window->dataControl(QStringLiteral("UtakData")) : nullptr;
        return data ? data->recordset() : nullptr;
    }
    // A field of the current leg as shown text.
    QString current(const QString& field) {
        return registers::test::currentText(*m_window, QStringLiteral("UtakData"), field);
    }
    QStringList stored(const QString& field, const QString& where = QString()) {
        return h.column(QStringLiteral("Vantor.nlb"),
                        QStringLiteral("select * from Utak %1").arg(where), field);
    }
    int storedCount() { return static_cast<int>(stored(QStringLiteral("CsoportAzonositó")).size()); }

    vantor::test::WindowHarness h;
    UtNyilvantartasFormX* m_window = nullptr;
};

// 7 March 2024 as a date serial.
constexpr int kMarch7 = 45358;

} // namespace vantor::trips::test
