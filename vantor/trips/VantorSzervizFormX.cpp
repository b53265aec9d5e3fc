#include "VantorSzervizFormX.h"

#include "ui_VantorSzervizFormX.h"

#include "TripRules.h"
#include "TripService.h"

#include "RegisterSupport.h"

#include "core/ProgramValues.h"
#include "recordset/Database.h"
#include "recordset/Recordset.h"
#include "routines/Failure.h"
#include "ui/DataControl.h"
#include "ui/DataGrid.h"
#include "ui/Seam.h"

namespace vantor::trips {

VantorSzervizFormX::VantorSzervizFormX() = default;
VantorSzervizFormX::~VantorSzervizFormX() = default;

void VantorSzervizFormX::setupForm(QMainWindow* form) {
    m_ui = std::make_unique<Ui::VantorSzervizFormX>();
    m_ui->setupUi(form);
}

void VantorSzervizFormX::releaseForm() {
    m_ui.reset();
}

void VantorSzervizFormX::onLoad() {
    connect(ui().UjraSzam, &QAction::triggered, this, &VantorSzervizFormX::RecalculateAllTrips);
    connect(ui().Command2, &QPushButton::clicked, this, &VantorSzervizFormX::RecalculateAllTrips);
    connect(ui().Segedlet, &QAction::triggered, this, &VantorSzervizFormX::helpCommand);
    connect(ui().Kilepes, &QAction::triggered, this, &VantorSzervizFormX::exitCommand);
    connect(ui().Command1, &QPushButton::clicked, this, &VantorSzervizFormX::exitCommand);
}

void VantorSzervizFormX::endFailedRun(const Status& failure) {
    // The walks wrote past the grid's set: it reads the table again.
    (void)ui().UtakData->refresh();
    ui().DBGrid1->refresh();
    ui::Seam::current().setBusyPointer(false);
    showFailure(failure);
}

void VantorSzervizFormX::RecalculateAllTrips() {
    ui::Seam& seam = ui::Seam::current();
    seam.setBusyPointer(false);
    // A value typed into the grid is stored before anything is asked or recomputed; when it
    // cannot be, the user is told why and the run does not start.
    if (Status s = registers::storePendingEdit(ui().UtakData->dataSource()); !s) {
        showFailure(s);
        return;
    }
    if (seam.showNotice(QStringLiteral("Indulhatnak az újraszámítások?"),
                        ui::NoticeIcon::Question, ui::NoticeButtons::YesNo,
                        QStringLiteral("FIGYELEM! A művelet nem vonható vissza!")) !=
        ui::NoticeAnswer::Yes) {
        seam.setBusyPointer(false);
        return;
    }
    DataSource& source = ui().UtakData->dataSource();
    Recordset* shown = ui().UtakData->recordset();
    if (!shown || shown->recordCount() == 0) {
        seam.setBusyPointer(false);
        seam.showNotice(QStringLiteral("Nincs szervizelendő adat!"), ui::NoticeIcon::Information,
                        ui::NoticeButtons::Ok, QStringLiteral("FIGYELEM!"));
        return;
    }
    Recordset* vehicles = ui().GkData->recordset();
    if (!vehicles) {
        showFailure(ui().GkData->dataSource().lastError());
        return;
    }
    seam.setBusyPointer(true);
    // A value typed into the grid is stored before the walks read the legs.
    if (Status s = shown->moveFirst(); !s) {
        seam.setBusyPointer(false);
        showFailure(s);
        return;
    }
    std::shared_ptr<Database> database = source.database();
    // Pass 2 reads none of the fields pass 1 writes: its links are worked out first, as the
    // order the grid shows after the run opens, and each leg is then stored once with the
    // values of both passes. When the links cannot be worked out, pass 1 still runs as it would
    // have before a failing pass 2.
    Status linked;
    PreviousLegLinks links;
    std::unique_ptr<Recordset> ordered = OpenPreviousLegOrder(*database, &links, &linked);
    Status status;
    {
        // The walk goes through a set of its own, so that the grid and the bound boxes are not
        // redrawn at every leg, and in the table's own order, where the engine reads and
        // writes fastest: each leg's values depend on that leg alone and on its link.
        std::unique_ptr<Recordset> legs =
            database->openInRowIdOrder(source.recordSource(), &status);
        if (legs)
            status = RecalculateLegs(*legs, *vehicles, links);
    }
    if (!status) {
        endFailedRun(status);
        return;
    }
    source.setRecordSource(PreviousLegOrder());
    if (!ordered) {
        endFailedRun(linked);
        return;
    }
    // The walked set becomes the grid's: the order is not sorted a second time.
    status = source.setRecordset(std::move(ordered));
    ui().DBGrid1->refresh();
    if (status)
        status = ui().UtakData->recordset()->moveLast();
    seam.setBusyPointer(false);
    if (!status) {
        showFailure(status);
        return;
    }
    seam.showNotice(QStringLiteral("Szerviz funkció elvégezve!"), ui::NoticeIcon::Information,
                    ui::NoticeButtons::Ok, QStringLiteral("FIGYELEM!"));
}

void VantorSzervizFormX::helpCommand() {
    programValues().HelpTopicForm = QStringLiteral("VantorSzervizFormX");
    openModal(QStringLiteral("HelpFormX"), ui::CallAttitude::Stay);
}

void VantorSzervizFormX::exitCommand() {
    clearExitOnClose();
    if (!storeBeforeLeaving())
        return;
    (void)ui().UtakData->closeRecordset();
    if (!ui().GkData->closeRecordset())
        ui::Seam::current().beep();
    ui::Seam::current().setBusyPointer(false);
    finishExit({});
}

} // namespace vantor::trips
