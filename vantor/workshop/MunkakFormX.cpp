#include "MunkakFormX.h"

#include "ui_AlkatreszekFormX.h"
#include "ui_MunkakFormX.h"

namespace vantor::workshop {

namespace {

LookAlikeMaster::Config jobsConfig() {
    LookAlikeMaster::Config config;
    config.formName = QStringLiteral("MunkakFormX");
    config.table = QStringLiteral("SzervizModulMunkak");
    config.keyField = QStringLiteral("MunkaKód");
    config.nameField = QStringLiteral("MunkaMegnevezés");
    config.searchField = QStringLiteral("MunkaMegnevezés");
    config.logKeyField = QStringLiteral("MunkaKód");
    config.enterText = QStringLiteral("Járművekbe belépés");
    config.newText = QStringLiteral("Munkatörzs új adat");
    config.deleteText = QStringLiteral("Szerelőt töröl");
    config.handBackText = QStringLiteral("Munka kiválasztás");
    config.reportTitle = QStringLiteral("MUNKÁK TÖRZS ");
    config.helpTopic = QStringLiteral("MunkakFormX");
    return config;
}

LookAlikeMaster::Config ownPartsConfig() {
    LookAlikeMaster::Config config;
    config.formName = QStringLiteral("AlkatreszekFormX");
    config.table = QStringLiteral("SzervizModulAlkatreszek");
    config.nameField = QStringLiteral("megnevezés");
    config.searchField = QStringLiteral("cikkszám");
    config.logKeyField = QStringLiteral("cikkszám");
    config.enterText = QStringLiteral("Alkatrésztörzsbe belépés");
    config.newText = QStringLiteral("Alkatrész új adat");
    config.deleteText = QStringLiteral("Alkatrésztörzsből töröl");
    config.handBackText = QStringLiteral("Alkatrésztörzs kiválasztás");
    config.reportTitle = QStringLiteral("ALKATRÉSZEK TÖRZS ");
    return config;
}

} // namespace

MunkakFormX::MunkakFormX() : LookAlikeMaster(jobsConfig()) {}
MunkakFormX::~MunkakFormX() = default;

void MunkakFormX::setupForm(QMainWindow* form) {
    m_ui = std::make_unique<Ui::MunkakFormX>();
    m_ui->setupUi(form);
}

void MunkakFormX::releaseForm() {
    m_ui.reset();
}

AlkatreszekFormX::AlkatreszekFormX() : LookAlikeMaster(ownPartsConfig()) {}
AlkatreszekFormX::~AlkatreszekFormX() = default;

void AlkatreszekFormX::setupForm(QMainWindow* form) {
    m_ui = std::make_unique<Ui::AlkatreszekFormX>();
    m_ui->setupUi(form);
}

void AlkatreszekFormX::releaseForm() {
    m_ui.reset();
}

} // namespace vantor::workshop
