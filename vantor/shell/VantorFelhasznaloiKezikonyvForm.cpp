/*
 * Shows the user manual in a rich text box and prints it as plain text on request. The constructor
 * registers the library's resources, so that they are there before the form is set up.
 */
#include "VantorFelhasznaloiKezikonyvForm.h"

#include "ui_VantorFelhasznaloiKezikonyvForm.h"

#include "ui/PrintPlainText.h"
#include "ui/RichTextBox.h"
#include "ui/Seam.h"

// The resources of a static library are linked only when code refers to them.
static void initShellResources() {
    // Q_INIT_RESOURCE cannot be used inside a namespace, so this function stands outside
    // vantor::shell.
    Q_INIT_RESOURCE(shell);
}

namespace vantor::shell {

VantorFelhasznaloiKezikonyvForm::VantorFelhasznaloiKezikonyvForm() {
    initShellResources();
}

// Defaulted here, where the Ui class is complete; the unique_ptr member could not delete it
// otherwise.
VantorFelhasznaloiKezikonyvForm::~VantorFelhasznaloiKezikonyvForm() = default;

QString VantorFelhasznaloiKezikonyvForm::manualResource() {
    return QStringLiteral(":/shell/VantorFelhKezikonyvEgyseges.rtf");
}

void VantorFelhasznaloiKezikonyvForm::setupForm(QMainWindow* form) {
    m_ui = std::make_unique<Ui::VantorFelhasznaloiKezikonyvForm>();
    m_ui->setupUi(form);
}

void VantorFelhasznaloiKezikonyvForm::releaseForm() {
    m_ui.reset();
}

void VantorFelhasznaloiKezikonyvForm::onLoad() {
    form()->setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    // Loading ends the busy pointer, so it does not stay on while the manual is being read.
    ui::Seam::current().setBusyPointer(false);
    connect(m_ui->Command2, &QPushButton::clicked, this,
            &VantorFelhasznaloiKezikonyvForm::printCommand);
    connect(m_ui->Kilepes, &QPushButton::clicked, this,
            &VantorFelhasznaloiKezikonyvForm::exitCommand);
}

void VantorFelhasznaloiKezikonyvForm::printCommand() {
    // Hands over the text the box holds at this moment, not the resource file.
    ui::PrintPlainText(m_ui->RichTextBox1->text());
}

void VantorFelhasznaloiKezikonyvForm::exitCommand() {
    clearExitOnClose();
    unload();
}

} // namespace vantor::shell
