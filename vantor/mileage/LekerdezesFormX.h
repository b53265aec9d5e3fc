#pragma once

#include "routines/HeaderClickSort.h"
#include "ui/Window.h"

#include <QDate>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

namespace Ui {
class LekerdezesFormX;
} // namespace Ui

namespace vantor::mileage {

// The choices of the right-hand query: each given when its combo's text is not empty (the
// text is used whole, blanks included).
struct TripQueryChoices {
    QDate from;
    QDate to;
    std::optional<QString> plate;
    std::optional<QString> driver;
    std::optional<QString> partner;
};

// The record source of the right-hand query over Utak: the interval, then one equality per
// choice in the order plate, driver, partner, each text between single quotes with its
// quotes doubled; no order clause.
QString tripQuerySource(const TripQueryChoices& choices);

// The record source of the left-hand query: the year, then the month when given, then the
// day when the month is given too, ordered by date.
QString yearQuerySource(int year, std::optional<int> month, std::optional<int> day);

// The per-diem statement's record sources: the flagged legs of every driver of the period,
// the driver list, and one driver's flagged legs (one day when from equals to).
QString flaggedLegsSource(const QDate& from, const QDate& to);
QString statementDriverSource(const QDate& from, const QDate& to, const QString& driver);
QString driverFlaggedLegsSource(const QDate& from, const QDate& to, const QString& driver);

// The queries window: trips by year, month and day or by interval, plate, driver and
// partner; the totals line over every trip; the per-diem statement into Napidij; the
// processed-data printout and the trip-details report.
class LekerdezesFormX : public ui::Window {
    Q_OBJECT
public:
    LekerdezesFormX();
    ~LekerdezesFormX() override;

    // "2. Lekérdezés": the interval with the chosen plate, driver and partner.
    void rightHandQuery();
    // "1. Lekérdezés": the year, month and day.
    void leftHandQuery();
    // "3. Lek. napidíj": the per-diem statement of the chosen driver and interval.
    void BuildDailyAllowanceStatement();
    // "&Alapállapot": all trips by date, all drivers.
    void AlapAllapot();
    // "Feldolgozott adat" and "Részletek".
    void printProcessedData();
    void printDetails();
    // The spinners: step +1 or -1 on the year (0), month (1) or day (2) box.
    void spin(int box, int step);

    int16_t LeftQueryMode = 1;

protected:
    void setupForm(QMainWindow* form) override;
    void releaseForm() override;
    void onLoad() override;
    void onActivate() override;
    void exitCommand() override;

private:
    Ui::LekerdezesFormX& ui() const { return *m_ui; }
    // Whether the trip table holds a row, read without opening the trips grid's set.
    bool tripTableHasRows();
    bool ResetQueryView(bool computeTotals = true);
    void ComputeTripTotals();
    void ReportEmptyQuery();
    void ClearDetailsTable();
    void fillList(const char* control, const QString& source, const QString& field, const char* combo);
    void stopStatement(const QString& text, const QString& title);
    bool reread(const char* control, const QString& source);

    std::unique_ptr<Ui::LekerdezesFormX> m_ui;
    HeaderClickSort m_tripSort;
    double m_distance = 0;
    double m_actualDistance = 0;
    double m_litres = 0;
    double m_cost = 0;
};

} // namespace vantor::mileage
