/*
 * Turns three typed texts into a fuel cost while the user is still typing. Loading wires the
 * boxes' change signals to Calculate, which hands the raw texts to fuelCost and passes an amount
 * on to showResult; without an amount the earlier result stays on show.
 */
#include "VantorForm.h"

#include "ui_VantorForm.h"

#include "FuelCost.h"

#include <QFontMetrics>
#include <QStyle>

namespace vantor::shell {

VantorForm::VantorForm() = default;
VantorForm::~VantorForm() = default;

void VantorForm::setupForm(QMainWindow* form) {
    m_ui = std::make_unique<Ui::VantorForm>();
    m_ui->setupUi(form);
}

void VantorForm::releaseForm() {
    m_ui.reset();
    m_resultFont.reset();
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
        showResult(*cost);
}

// The result shows in the layout's font when it fits the box, else in the largest smaller
// size that shows every digit: a cut amount would read as another one.
void VantorForm::showResult(const QString& text) {
    QLineEdit* box = m_ui->TxtEredmeny;
    // Kept before the first shrinking, so each later amount starts from the full size again and a
    // short one grows back.
    if (!m_resultFont)
        m_resultFont = box->font();
    const int room = box->width() - 2 * box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth) -
                     box->textMargins().left() - box->textMargins().right() - 4;
    QFont font = *m_resultFont;
    // Half-point steps end once the size is no longer above the floor: from 8.25 they go 7.75,
    // 7.25, 6.75 at the furthest.
    while (font.pointSizeF() > kSmallestResultPoints &&
           QFontMetrics(font).horizontalAdvance(text) > room)
        font.setPointSizeF(font.pointSizeF() - 0.5);
    box->setFont(font);
    box->setText(text);
}

void VantorForm::exitCommand() {
    clearExitOnClose();
    unload();
}

} // namespace vantor::shell
