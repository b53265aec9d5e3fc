#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <cstdint>
#include <functional>

namespace vantor {

class Database;

// The program-wide values every window may read or write: start-up settings, identity,
// navigation, hand-over and context values. Each starts at 0 or the empty text and lives
// until the program ends; nothing stores them.
struct ProgramValues {
    // Start-up settings (the warning thresholds, the per-diem rate, the paths).
    int16_t MotWarningDays = 0;
    int16_t TachoCalibrationWarningDays = 0;
    int16_t TachoPermitWarningDays = 0;
    int16_t InsuranceGreenCardWarningDays = 0;
    int32_t InspectionWarningKm = 0;
    int32_t OilChangeWarningKm = 0;
    int32_t MaintenanceLogWarningKm = 0;
    int32_t DrivetrainOilWarningKm = 0;
    int32_t TimingBeltWarningKm = 0;
    double DailyAllowanceRate = 0.0;
    QString DailyAllowanceCurrency;
    QString DefaultUnit;
    QString DokmarPath;
    QString VoltrinPath;

    // Identity.
    int16_t PermissionLevel = 0;
    QString OperatorName;
    QString HostProductName;
    QString ReleaseDigits;

    // Navigation.
    QString CallingForm;
    QString HelpTopicForm;
    int16_t PrintCancelled = 0;

    // Hand-over values A.
    int16_t HandOverDone = 0;
    QString HandedPlate;
    QString HandedName;
    int32_t HandedId = 0;
    QString HandedEmployer;

    // Hand-over values B.
    int16_t PickerSelected = 0;
    QString PickedCountryCode;
    QString PickedCountryName;
    QString PickedArticleNumber;
    QString PickedArticleName;
    // The article master's further hand-over values.
    double PickedArticleDriverPay = 0.0;
    int16_t PickedArticleSpecialRun = 0;
    QString PickedArticleUnit;
    QString PickedArticleCurrency;
    double PickedArticleVatRate = 0.0;
    // The route-distance master's hand-over (no window reads it).
    QString PickedRouteFrom;
    QString PickedRouteTo;
    QString PickedRouteFromCountry;
    QString PickedRouteToCountry;
    double PickedDistanceKm = 0.0;

    // Hand-over values C.
    QString PickedMechanicName;
    QString PickedMechanicCode;
    QString PickedJobText;
    double FuelUnitPriceHandover = 0.0;

    // Context.
    QString CurrentTripGroupId;
    int32_t WorkshopVehicleId = 0;

    // The article master's calls of outside windows.
    QString ArticleModifyKey;
    QString PriceListArticleNumber;
    QString PriceListCustomer;
    QString NewTariffNumber;
    // The new-tariff window's current tariff row, set before that window opens.
    QByteArray TariffBookmark;
    double PickedArticleNetPrice = 0.0;
    double CalculatorResult = 0.0;

    // The withdrawal entry window.
    QString WithdrawalCustomerName;
    QString WithdrawalItemName;
    QString WithdrawalArticleCode;
    QString WithdrawalShelf;
    QString WithdrawalCurrency;
    double WithdrawalVatRate = 0.0;
    double WithdrawalQuantity = 0.0;
    double WithdrawalStock = 0.0;
    double WithdrawalExchangeRate = 0.0;
    double WithdrawalNetForeignPrice = 0.0;
    double WithdrawalGrossForeignPrice = 0.0;
};

// The one instance of the program-wide values.
ProgramValues& programValues();
// Puts every program-wide value back to its starting state (tests).
void resetProgramValues();

// The text key of a new trip group or service event: today's year, month and day without
// leading zeros followed by the seconds since midnight with a decimal comma
// ("2013371234,5"). The digits are ambiguous (1 November and 11 January look alike), so a
// key that `taken` reports as used, or that this run already handed out, is skipped for the
// next moment's key.
QString NewTripGroupId(const std::function<bool(const QString&)>& taken);
// The same, checking the key field of a table of a database.
QString NewTripGroupId(Database& database, const QString& table, const QString& keyField);
// The key of a given moment, without any check.
QString tripGroupIdAt(const QDateTime& moment);

} // namespace vantor
