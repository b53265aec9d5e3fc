/*
 * Lists the rows of one article number and makes one customer's row current. Both search values
 * come from programValues(), so they must be set before the window loads. onLoad runs the query
 * first, then looks for the customer, then gives the grid the focus.
 */
#include "VevoArlistaFormX.h"

#include "ui_VevoArlistaFormX.h"

#include "ArticleChanges.h"
#include "OutsideWindowSupport.h"

#include "core/ProgramValues.h"
#include "recordset/Recordset.h"
#include "routines/Failure.h"
#include "ui/DataControl.h"

namespace vantor::articles {

VevoArlistaFormX::VevoArlistaFormX() = default;
VevoArlistaFormX::~VevoArlistaFormX() = default;

void VevoArlistaFormX::setupForm(QMainWindow* form) {
    m_ui = std::make_unique<Ui::VevoArlistaFormX>();
    m_ui->setupUi(form);
}

void VevoArlistaFormX::releaseForm() {
    m_ui.reset();
}

void VevoArlistaFormX::onLoad() {
    form()->setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    const ProgramValues& values = programValues();
    form()->setWindowTitle(form()->windowTitle() + QStringLiteral(" - ") +
                           values.PriceListArticleNumber);
    // Both ways out are connected before the query, since a failed refresh ends onLoad early and
    // the window must still be able to close.
    connect(m_ui->Command1, &QPushButton::clicked, this, &VevoArlistaFormX::exitCommand);
    onEscape(form(), [this] { exitCommand(); });

    ui::DataControl* articles = m_ui->CikkszamData;
    articles->setRecordSource(QStringLiteral("select * from Cikkszám where cikkszám = ") +
                              textLiteral(values.PriceListArticleNumber) +
                              QStringLiteral(" order by VevoNeve, megnevezés"));
    if (Status s = articles->refresh(); !s) {
        showFailure(s);
        return;
    }
    Recordset* set = articles->recordset();
    if (set && set->recordCount() > 0) {
        // A failed search and a customer without a row end alike: the first row becomes current.
        // The count checked above ensures that there is one.
        if (Status s = set->findFirst(QStringLiteral("[VevoNeve] = ") +
                                      textLiteral(values.PriceListCustomer));
            !s || set->noMatch())
            (void)set->moveFirst();
    }
    m_ui->DBGrid1->setFocus();
}

void VevoArlistaFormX::exitCommand() {
    clearExitOnClose();
    finishExit({"CikkszamData"});
}

} // namespace vantor::articles
