/*
 * Shows the help text chosen by a program-wide value. Activation takes the topic from
 * HelpTopicForm, loads the listed topic's file into the box or puts a fixed sentence there when
 * the topic is empty, and then clears the value. A caller must therefore set the topic anew before
 * each opening.
 */
#include "HelpFormX.h"

#include "ui_HelpFormX.h"

#include "core/ProgramValues.h"
#include "ui/PrintPlainText.h"
#include "ui/RichTextBox.h"
#include "ui/Seam.h"

namespace vantor::shell {

HelpFormX::HelpFormX() = default;
HelpFormX::~HelpFormX() = default;

const QStringList& HelpFormX::topics() {
    static const QStringList list = {
        QStringLiteral("OrszagokFormX"),        QStringLiteral("GkUtakTavolsagaTorzsFormX"),
        QStringLiteral("VantorSzervizFormX"),   QStringLiteral("LekerdezesFormX"),
        QStringLiteral("UtNyilvantartasFormX"), QStringLiteral("GkParameterFormX"),
    };
    return list;
}

// m_ui exists from here until releaseForm; the methods below use it without a test, so they may
// run only in between.
void HelpFormX::setupForm(QMainWindow* form) {
    m_ui = std::make_unique<Ui::HelpFormX>();
    m_ui->setupUi(form);
}

void HelpFormX::releaseForm() {
    m_ui.reset();
}

void HelpFormX::onLoad() {
    ui::Seam::current().setBusyPointer(false);
    connect(m_ui->HNyom, &QAction::triggered, this, &HelpFormX::printCommand);
    connect(m_ui->Command1, &QPushButton::clicked, this, &HelpFormX::printCommand);
    connect(m_ui->Kilepes, &QAction::triggered, this, &HelpFormX::exitCommand);
    connect(m_ui->Command2, &QPushButton::clicked, this, &HelpFormX::exitCommand);
}

void HelpFormX::onActivate() {
    loadHelpTopic();
}

void HelpFormX::loadHelpTopic() {
    ProgramValues& values = programValues();
    values.CallingForm = QStringLiteral("HelpFormX");
    const QString topic = values.HelpTopicForm;
    ui::Seam& seam = ui::Seam::current();
    // Exact, case-sensitive names: a topic in other letter case has no help file.
    if (topics().contains(topic, Qt::CaseSensitive)) {
        // No separator is put in, so helpRoot must already end with one; for the countries window
        // the file is that root followed by "OrszagokFormX.rtf".
        if (!m_ui->RichTextBox1->loadFile(seam.helpRoot() + topic + QStringLiteral(".rtf"))) {
            seam.showNotice(QStringLiteral("A segédállomány jelenleg nem tölthető be!"),
                            ui::NoticeIcon::Critical, ui::NoticeButtons::Ok,
                            QStringLiteral("FIGYELEM!"));
            m_ui->RichTextBox1->refresh();
        }
    } else if (topic.isEmpty()) {
        seam.beep();
        m_ui->RichTextBox1->setText(QStringLiteral("Ehhez a modulhoz nincs segédlet!"));
    }
    // Cleared even when the file could not be loaded, so the next opening does not take up an old
    // topic.
    values.HelpTopicForm.clear();
}

void HelpFormX::printCommand() {
    ui::PrintPlainText(m_ui->RichTextBox1->text());
}

void HelpFormX::exitCommand() {
    clearExitOnClose();
    unload();
}

} // namespace vantor::shell
