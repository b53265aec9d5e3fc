#include "UzemanyagSzamlaFormX.h"

#include "ui_SzamlaNyomFormX.h"
#include "ui_UzemanyagSzamlaFormX.h"

#include "RegisterSupport.h"

#include "core/Funcs.h"
#include "core/ProgramValues.h"
#include "recordset/DataSource.h"
#include "recordset/Recordset.h"
#include "routines/DeleteCurrentRow.h"
#include "routines/Failure.h"
#include "routines/RecordSearch.h"
#include "ui/DataControl.h"
#include "ui/DataGrid.h"
#include "ui/Seam.h"

#include <QEvent>
#include <QMouseEvent>

namespace vantor::mileage {

using registers::hasRows;
using registers::openSet;

namespace {

const QString kNoLineText = QStringLiteral("Nincs adat, vagy nem áll adatsoron!");
const QString kNoLineTitle = QStringLiteral("FIGYELEM! Jelöljön ki számla adatsort!");

void noLineNotice() {
    ui::Seam::current().showNotice(kNoLineText, ui::NoticeIcon::Exclamation, ui::NoticeButtons::Ok,
                                   kNoLineTitle);
}

} // namespace

UzemanyagSzamlaFormX::UzemanyagSzamlaFormX() = default;
UzemanyagSzamlaFormX::~UzemanyagSzamlaFormX() = default;

void UzemanyagSzamlaFormX::setupForm(QMainWindow* form) {
    m_ui = std::make_unique<Ui::UzemanyagSzamlaFormX>();
    m_ui->setupUi(form);
    // A fixed-size window without a maximise button.
    form->setFixedSize(form->size());
    form->setWindowFlag(Qt::WindowMaximizeButtonHint, false);
}

void UzemanyagSzamlaFormX::releaseForm() {
    m_ui.reset();
}

void UzemanyagSzamlaFormX::onLoad() {
    Ui::UzemanyagSzamlaFormX& u = ui();
    connect(u.UjSzamla, &QAction::triggered, this, &UzemanyagSzamlaFormX::newLineCommand);
    connect(u.Torles, &QAction::triggered, this, &UzemanyagSzamlaFormX::deleteLineCommand);
    connect(u.AtadasS, &QAction::triggered, this, &UzemanyagSzamlaFormX::handOverCommand);
    connect(u.SzNyom, &QAction::triggered, this, &UzemanyagSzamlaFormX::printCommand);
    connect(u.SzamlHelp, &QAction::triggered, this, &UzemanyagSzamlaFormX::helpCommand);
    connect(u.Kilepes, &QAction::triggered, this, &UzemanyagSzamlaFormX::exitCommand);
    connect(u.Command3, &QPushButton::clicked, this, &UzemanyagSzamlaFormX::storeLineCommand);
    connect(u.Command1, &QPushButton::clicked, this, &UzemanyagSzamlaFormX::supplierSearch);
    connect(u.Command2, &QPushButton::clicked, this, &UzemanyagSzamlaFormX::vehicleSearch);
    connect(u.DBGrid1, &QAbstractItemView::doubleClicked, this,
            [this] { CopySnapshotFields(SnapshotSource::Supplier); });
    connect(u.DBGrid2, &QAbstractItemView::doubleClicked, this,
            [this] { CopySnapshotFields(SnapshotSource::Vehicle); });
    ui::DataGrid* grids[] = {u.DBGrid1, u.DBGrid2, u.DBGrid3};
    for (int i = 0; i < 3; ++i)
        connect(grids[i], &ui::DataGrid::headerClicked, this,
                [this, i](int column) { sortGrid(i, column); });
    u.Label1->installEventFilter(this);
}

bool UzemanyagSzamlaFormX::eventFilter(QObject* watched, QEvent* event) {
    if (m_ui && watched == ui().Label1 && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        invoiceNumberSearch();
        return true;
    }
    return ui::Window::eventFilter(watched, event);
}

void UzemanyagSzamlaFormX::onActivate() {
    ui().Frame1->setVisible(hasLines());
}

bool UzemanyagSzamlaFormX::hasLines() const {
    return hasRows(ui().SzamlaData);
}

bool UzemanyagSzamlaFormX::hasCurrentLine() const {
    Recordset* lines = openSet(ui().SzamlaData);
    return lines && lines->recordCount() > 0 && lines->hasCurrentRow();
}

void UzemanyagSzamlaFormX::sortGrid(int grid, int column) {
    ui::DataControl* controls[] = {ui().BeraktarData, ui().JarmData, ui().SzamlaData};
    ui::DataGrid* grids[] = {ui().DBGrid1, ui().DBGrid2, ui().DBGrid3};
    // What was typed into the grid or the boxes is stored before the rows are re-read.
    if (Status s = registers::storePendingEdit(controls[grid]->dataSource()); !s) {
        showFailure(s);
        return;
    }
    m_sorts[grid].click(controls[grid]->dataSource(), grids[grid]->dataField(column),
                        [grids, grid] { grids[grid]->refresh(); });
}

void UzemanyagSzamlaFormX::storeLineCommand() {
    Recordset* lines = openSet(ui().SzamlaData);
    if (!lines || lines->recordCount() == 0)
        return;
    if (!lines->hasCurrentRow())
        return;
    (void)lines->bookmark(&m_position);
    // The user must learn that the line was not saved; the typed values stay in the boxes.
    if (Status s = lines->edit(); !s) {
        showFailure(s);
        return;
    }
    if (Status s = lines->update(); !s) {
        // The typed values stay for the user to correct; the line is not held meanwhile.
        ui().SzamlaData->dataSource().endEdit();
        showFailure(s);
        return;
    }
    (void)lines->setBookmark(m_position);
    ui().DBGrid3->refresh();
}

void UzemanyagSzamlaFormX::newLineCommand() {
    ui::Seam& seam = ui::Seam::current();
    Recordset* lines = openSet(ui().SzamlaData);
    // The line being typed is stored first; when it cannot be, the user learns why from the
    // layer (which names the field) and the frame stays with the typing.
    if (Status s = ui().SzamlaData->dataSource().storePendingEdit(); !s) {
        showFailure(s);
        return;
    }
    const Status added = lines ? lines->addNew() : Status(ErrNoRecordset, QString());
    if (!added) {
        ui().Frame1->setVisible(false);
        seam.showNotice(QStringLiteral("Lépjen ki és kérjen új számla adatot!"),
                        ui::NoticeIcon::Critical, ui::NoticeButtons::Ok,
                        QStringLiteral("FIGYELEM! Meghatározhatatlan hiba (244)!"));
        return;
    }
    if (Status s = lines->update(); !s) {
        // No line was added: the boxes must not go on to show, for typing, the line that was
        // last before.
        (void)lines->cancelUpdate();
        showFailure(s);
        return;
    }
    (void)lines->moveLast();
    // The new line is its maker's until it is stored or left.
    (void)ui().SzamlaData->dataSource().holdNewRow();
    ui().DBGrid3->refresh();
    ui().Frame1->setVisible(true);
}

void UzemanyagSzamlaFormX::deleteLineCommand() {
    ui::Seam& seam = ui::Seam::current();
    if (!hasCurrentLine()) {
        noLineNotice();
        return;
    }
    if (seam.showNotice(QStringLiteral("Törölhető az adat visszavonhatatlanul?"),
                        ui::NoticeIcon::Question, ui::NoticeButtons::YesNo,
                        QStringLiteral("FIGYELEM! Végleges törlés!")) != ui::NoticeAnswer::Yes)
        return;
    // A line another user changed is shown as stored, with nothing to tell; a held one is told.
    if (Status failure;
        DeleteShownRow(ui().SzamlaData->dataSource(), &failure) != RowToDelete::Locked) {
        showFailure(failure);
        ui().DBGrid3->refresh();
        return;
    }
    Recordset* lines = openSet(ui().SzamlaData);
    (void)lines->moveNext();
    ui().DBGrid3->refresh();
    ui().Frame1->setVisible(lines->recordCount() > 0);
}

void UzemanyagSzamlaFormX::CopySnapshotFields(SnapshotSource source) {
    ui::Seam& seam = ui::Seam::current();
    seam.setBusyPointer(false);
    const bool supplier = source == SnapshotSource::Supplier;
    Recordset* from = openSet(supplier ? ui().BeraktarData : ui().JarmData);
    Recordset* lines = openSet(ui().SzamlaData);
    if (!lines || lines->recordCount() == 0 || !from || from->recordCount() == 0)
        return;
    // What was typed into the line is stored before anything is copied over it.
    DataSource& lineSource = ui().SzamlaData->dataSource();
    if (Status s = lineSource.storePendingEdit(); !s) {
        showFailure(s);
        return;
    }
    if (seam.showNotice(QStringLiteral("Helyettesíthető a számla adat?"), ui::NoticeIcon::Question,
                        ui::NoticeButtons::YesNo,
                        QStringLiteral("Adatbevitel-korrekció")) != ui::NoticeAnswer::Yes)
        return;
    (void)lines->bookmark(&m_position);
    // A line another user is editing is told, not only beeped at.
    if (Status s = lines->edit(); !s) {
        showFailure(s);
        return;
    }
    const int first = supplier ? 0 : 13;
    const int last = supplier ? 12 : 29;
    for (int position = first; position <= last; ++position) {
        Value value;
        if (!from->field(position - first, &value) || !lines->setField(position, value))
            seam.beep();
    }
    if (!lines->update()) {
        seam.beep();
        // The line keeps its stored values: the set is read again where it stood.
        (void)ui().SzamlaData->dataSource().refresh();
    }
    (void)lines->setBookmark(m_position);
    ui().DBGrid3->refresh();
}

void UzemanyagSzamlaFormX::supplierSearch() {
    PromptSearchOptions options;
    options.field = QStringLiteral("BerNev");
    options.prompt = QStringLiteral("Kérem a beszállító (eladó) nevét:");
    options.title = QStringLiteral("Keresés megnevezésre");
    options.notFoundText = QStringLiteral("Nincs ilyen név! Keressen újra!");
    options.notFoundTitle = QStringLiteral("FIGYELEM! Keresés megnevezésre sikertelen!");
    options.order = SearchOrder::AfterCurrentOnly;
    PromptSearch(ui().BeraktarData->dataSource(), options);
    ui().DBGrid1->refresh();
}

void UzemanyagSzamlaFormX::vehicleSearch() {
    PromptSearchOptions options;
    options.field = QStringLiteral("GkFrsz");
    options.prompt = QStringLiteral("Kérem a jármű forgalmi rendszámát:");
    options.title = QStringLiteral("Keresés rendszámra");
    options.notFoundText = QStringLiteral("Nincs ilyen rendszám! Keressen újra!");
    options.order = SearchOrder::AfterCurrentOnly;
    PromptSearch(ui().JarmData->dataSource(), options);
    ui().DBGrid2->refresh();
}

void UzemanyagSzamlaFormX::invoiceNumberSearch() {
    Recordset* lines = openSet(ui().SzamlaData);
    if (!lines || lines->recordCount() == 0)
        return;
    // The line's typing is stored before the search is asked for: a search that could not
    // leave the line would throw away what the user typed for it.
    if (Status s = ui().SzamlaData->dataSource().storePendingEdit(); !s) {
        showFailure(s);
        return;
    }
    ui::Seam& seam = ui::Seam::current();
    const std::optional<QString> number = seam.inputBox(QStringLiteral("Kérem az okmány számát:"),
                                                        QStringLiteral("Keresés okmány számra"));
    if (!number || number->isEmpty())
        return;
    const Status s = lines->findFirst(equalsCriteria(QStringLiteral("SZAMLASOR"), *number));
    if (!s) {
        showFailure(s);
        return;
    }
    if (lines->noMatch()) {
        seam.showNotice(
            QStringLiteral("Nincs ilyen okmány! Keressen újra, vagy válasszon a listából!"),
            ui::NoticeIcon::Exclamation, ui::NoticeButtons::Ok, QStringLiteral("FIGYELEM!"));
        (void)lines->moveFirst();
    }
    ui().DBGrid3->refresh();
}

void UzemanyagSzamlaFormX::handOverCommand() {
    if (!hasCurrentLine()) {
        noLineNotice();
        return;
    }
    double& handover = programValues().FuelUnitPriceHandover;
    const double before = handover;
    handover = NullToZero(Value::text(ui().Text7->text())).toNumber().value_or(0.0);
    exitCommand();
    // A window that stayed (its line could not be stored) has handed nothing over.
    if (isLoaded())
        handover = before;
}

void UzemanyagSzamlaFormX::printCommand() {
    if (!hasLines())
        return;
    ui::Seam::current().showQuietNotice(
        QStringLiteral("FEJLESZTÉS ALATT! JELENLEG A MODUL NEM MŰKÖDIK, NEM HASZNÁLHATÓ!"),
        ui::NoticeIcon::Critical, ui::NoticeButtons::Ok,
        QStringLiteral("FIGYELEM! Működés csak felhasználói felelősségre!"));
}

void UzemanyagSzamlaFormX::helpCommand() {
    programValues().HelpTopicForm = QStringLiteral("UzemanyagSzamlaFormX");
    openModal(QStringLiteral("HelpFormX"), ui::CallAttitude::Stay);
}

void UzemanyagSzamlaFormX::exitCommand() {
    if (!m_ui)
        return;
    clearExitOnClose();
    // Closing the set stores what the boxes hold, as a move would.
    finishExit({"SzamlaData"});
}

SzamlaNyomFormX::SzamlaNyomFormX(QWidget* parent) : ui::PrintPageWindow(parent) {
    m_ui = std::make_unique<Ui::SzamlaNyomFormX>();
    m_ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setFixedSize(size());
    setOrientation(ui::PageOrientation::Portrait);
    bindButtons();
}

SzamlaNyomFormX::~SzamlaNyomFormX() = default;

} // namespace vantor::mileage
