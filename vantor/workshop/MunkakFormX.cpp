/*
 * Turns LookAlikeMaster into two concrete windows, one for jobs and one for own parts. Each
 * constructor builds a Config and hands it to the base class, which does all the command work from
 * those values. The classes themselves only own the generated form object, made in setupForm and
 * dropped in releaseForm. The base class reaches the widgets by object name and not through m_ui,
 * so both forms must use the names it looks up.
 */
#include "MunkakFormX.h"

#include "ui_AlkatreszekFormX.h"
#include "ui_MunkakFormX.h"

#include "ui/PrintBoundReport.h"

namespace vantor::workshop {

namespace {

// The description field serves both as the box's field and as the search field, so the quick
// search looks through the same text that the window edits and hands back.
LookAlikeMaster::Config jobsConfig() {
    LookAlikeMaster::Config config;
    config.formName = QStringLiteral("MunkakFormX");
    config.table = QStringLiteral("SzervizModulMunkak");
    // Setting a key field makes newCommand leave the creation of the row to NextRecordId.
    config.keyField = QStringLiteral("MunkaKód");
    config.nameField = QStringLiteral("MunkaMegnevezés");
    config.searchField = QStringLiteral("MunkaMegnevezés");
    config.logKeyField = QStringLiteral("MunkaKód");
    config.enterText = QStringLiteral("Járművekbe belépés");
    config.newText = QStringLiteral("Munkatörzs új adat");
    config.deleteText = QStringLiteral("Szerelőt töröl");
    config.handBackText = QStringLiteral("Munka kiválasztás");
    // The trailing space separates the title from the date that printCommand appends.
    config.reportTitle = QStringLiteral("MUNKÁK TÖRZS ");
    // No reportKeys are set for these columns, so nothing is repeated at the left if a printout is
    // split.
    config.reportHeadings =
        ui::reportHeadings({{"MunkaKód", "Munka kódja"}, {"MunkaMegnevezés", "Munka"}});
    config.helpTopic = QStringLiteral("MunkakFormX");
    return config;
}

// keyField and helpTopic stay empty on purpose of the base class's rules: newCommand then adds the
// row itself without giving it a number, and the help item is disabled.
LookAlikeMaster::Config ownPartsConfig() {
    LookAlikeMaster::Config config;
    config.formName = QStringLiteral("AlkatreszekFormX");
    config.table = QStringLiteral("SzervizModulAlkatreszek");
    config.nameField = QStringLiteral("megnevezés");
    // Unlike in the jobs master, the search field differs from nameField: the quick search goes by
    // article number while the description box edits the name.
    config.searchField = QStringLiteral("cikkszám");
    config.logKeyField = QStringLiteral("cikkszám");
    config.enterText = QStringLiteral("Alkatrésztörzsbe belépés");
    config.newText = QStringLiteral("Alkatrész új adat");
    config.deleteText = QStringLiteral("Alkatrésztörzsből töröl");
    config.handBackText = QStringLiteral("Alkatrésztörzs kiválasztás");
    config.reportTitle = QStringLiteral("ALKATRÉSZEK TÖRZS ");
    // The part lines keep the article layout: headed as the article window labels its fields.
    config.reportHeadings = ui::reportHeadings({
        {"cikkszám", "Cikkszám"},
        {"megnevezés", "Megnevezés"},
        {"vámtarifaszám", "Vámtarifaszám"},
        {"mennyiségi egység", "Menny. egység"},
        {"hiba", "Hiba"},
        {"tarifális megnevezés", "Tarifális megnevezés"},
        {"flag", "Késztermék"},
        {"NettoSuly", "Nettó súly"},
        {"ErzekenyAru", "Érzékeny áru"},
        {"ARUCSOPORT", "Árucsoport"},
        {"NETTO", "Nettó egységár"},
        {"AFA", "ÁFA %"},
        {"MENNYISEG", "Mennyiség"},
        {"BRUTTO", "Bruttó egységár"},
        {"GYARISZAM", "Gyári szám"},
        {"GARANCIALE", "Garancia vége"},
        {"JOVEDEKADO", "Jövedéki adó"},
        {"FOGYASZTOA", "Fogyasztási adó"},
        {"GONGYOLEG", "Göngyöleg I/N"},
        {"SZJ", "SZJ-VTSZ"},
        {"PENZNEM", "Pénznem"},
        {"TAM", "TAM"},
        {"BESZNETTO", "Beszerzési nettó ár"},
        {"ARRESSZAZA", "Árrés %"},
        {"MEGJEGYZES", "Megjegyzés"},
        {"ARUKOD", "Árukód"},
        {"BruttoSuly", "Bruttó súly"},
        {"KulonosMennyiseg", "Különös menny."},
        {"KulonosMertekegys", "Különös m.egys."},
        {"GaranciaKezd", "Garancia kezdete"},
        {"Származó", "Származó I/N"},
        {"KulonosMertekegyseg", "Különös m.egys. kódja"},
        {"Tárhely1", "Tárolási hely 1."},
        {"Tárhely2", "Tárolási hely 2."},
        {"Tárhely3", "Tárolási hely 3."},
        {"GarancialevélSzáma", "Garancialevél száma"},
        {"FotoPath", "Fotó útvonala"},
        {"VevoNeve", "Vevő"},
        {"VevoRecordID", "Vevő azonosító"},
        {"EgységnyiSúly", "Egységnyi súly"},
        {"TermékdíjTétel", "Termékdíjtétel"},
        {"TermékdíjKód", "KT kód"},
        {"KedvezménySzázalék", "Kedvezmény %"},
        {"KVTDMentesség", "KVTD mentesség"},
        {"MentességMértékeSzázalék", "Mentesség mértéke %"},
        {"Azonosító", "Azonosító"},
        {"TermékCsoportAdónemkód", "Termékcsoport adónemkód"},
        {"TermékdijasSuly", "Termékdíjas súly"},
        {"AdómértékMennyEgys", "Adómérték menny. egys."},
        {"AdómértékFt", "Adómérték (Ft)"},
        {"Vonalkód", "Vonalkód"},
        {"FolyamatosTelj", "Folyamatos teljesítés"},
        {"KVTDAdónemKód", "KVTD adónemkód"},
        {"KVTDKedvezmény", "KVTD kedvezmény"},
        {"DarabszámCsomagban", "Darabszám csomagban"},
        {"JármüID", "Jármű ID"},
        {"recordID", "Szerviz ID"},
        {"Tartalék", "Tartalék"},
    });
    // With more than fifty headed columns the printout can be split into parts; the article number
    // and name on each part tell which row a line belongs to.
    config.reportKeys = {QStringLiteral("cikkszám"), QStringLiteral("megnevezés")};
    return config;
}

} // namespace

MunkakFormX::MunkakFormX() : LookAlikeMaster(jobsConfig()) {}
// Defined here and not in the header, because unique_ptr needs the complete Ui type to delete it
// and the header only declares that type.
MunkakFormX::~MunkakFormX() = default;

void MunkakFormX::setupForm(QMainWindow* form) {
    // The Ui object is made anew whenever the form is built. It has to exist before setupUi, which
    // fills it with pointers to the widgets it creates on the form.
    m_ui = std::make_unique<Ui::MunkakFormX>();
    m_ui->setupUi(form);
}

void MunkakFormX::releaseForm() {
    // Frees only the struct of pointers; the widgets belong to the form they were created on. m_ui
    // is null from here until the next setupForm.
    m_ui.reset();
}

// The two classes differ only in their Config and in the generated form type; behaviour added to
// LookAlikeMaster reaches both.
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
