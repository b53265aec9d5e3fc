#include "VantorForm.h"

#include "ui_VantorForm.h"

#include "FuelCost.h"

namespace vantor::shell {

VantorForm::VantorForm() = default;
VantorForm::~VantorForm() = default;

void VantorForm::setupForm(QMainWindow* form) {
    m_ui = std::make_unique<Ui::VantorForm>();
    m_ui->setupUi(form);
}

void VantorForm::releaseForm() {
    m_ui.reset();
}

void VantorForm::onLoad() {
    form()->setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    for (QLineEdit* box : {m_ui->TxtBenzinar, m_ui->TxtFogyasztas, m_ui->TxtTavolsag})
        connect(box, &QLineEdit::textChanged, this, &VantorForm::Calculate);
    connect(m_ui->Kilepes, &QPushButton::clicked, this, &VantorForm::exitCommand);
}

void VantorForm::Calculate() {
    if (!m_ui)
        return;
    if (const auto cost = fuelCost(m_ui->TxtBenzinar->text(), m_ui->TxtFogyasztas->text(),
                                   m_ui->TxtTavolsag->text()))
        m_ui->TxtEredmeny->setText(*cost);
}

void VantorForm::exitCommand() {
    clearExitOnClose();
    unload();
}

} // namespace vantor::shell
