/*
 * Fills one data control with warehouse withdrawals by pointing it at up to two database files in
 * turn and refreshing it for each. Both passes share a local helper that sets the query,
 * refreshes, runs the callback and tests for rows. The second pass replaces the set of the first,
 * so the control ends on the file read last.
 */
#include "WarehouseFiles.h"

#include "WorkshopSupport.h"

#include "core/ProgramValues.h"
#include "recordset/Recordset.h"
#include "ui/DataControl.h"
#include "ui/Seam.h"

namespace vantor::workshop {

namespace {

const QString kByDate = QStringLiteral("select * from KIVET order by KIDATUM");

} // namespace

WarehouseRead readWarehouseWithdrawals(ui::DataControl* withdrawals,
                                       const std::function<void()>& afterRead) {
    ui::Seam& seam = ui::Seam::current();
    ProgramValues& values = programValues();
    if (values.DokmarPath.isEmpty() && values.VoltrinPath.isEmpty()) {
        seam.showNotice(QStringLiteral("Nincs raktári szoftver útvonal megadva!"),
                        ui::NoticeIcon::Exclamation, ui::NoticeButtons::Ok,
                        QStringLiteral("FIGYELEM! Állítsa be az elérést a paramétereknél!"));
        return WarehouseRead::NoFolder;
    }
    values.CallingForm = QStringLiteral("RaktarKivetFormX");
    // Reads the set; false when the table is empty (after its message).
    const auto read = [&](bool beepOnFailure) {
        withdrawals->setRecordSource(kByDate);
        const Status status = withdrawals->refresh();
        if (!status && beepOnFailure)
            seam.beep();
        if (afterRead)
            afterRead();
        // A failed read counts as true, so it does not end the reading as an empty table does;
        // rows are counted only after a successful refresh.
        if (!status)
            return true;
        if (openSet(withdrawals)->recordCount() > 0)
            return true;
        seam.showNotice(QStringLiteral("Nincs kivét adat a raktárban!"), ui::NoticeIcon::Exclamation,
                        ui::NoticeButtons::Ok, QStringLiteral("FIGYELEM!"));
        return false;
    };
    if (!values.DokmarPath.isEmpty()) {
        withdrawals->setDatabaseName(values.DokmarPath + QStringLiteral("\\Dokmar.nlb"));
        if (!read(true))
            return WarehouseRead::Empty;
    }
    // The check at the top leaves at least one folder set, so a database name is assigned by here
    // either way.
    if (!values.VoltrinPath.isEmpty())
        withdrawals->setDatabaseName(values.VoltrinPath + QStringLiteral("\\Voltrin.NLB"));
    return read(false) ? WarehouseRead::Read : WarehouseRead::Empty;
}

} // namespace vantor::workshop
