/*
 * Gives printed trip tables their column headings through one map of field names, built on the
 * first call and shared by later ones. Callers get a reference to that static map, which stays
 * valid and unchanged until the program ends.
 */
#include "TripReportHeadings.h"

#include "ui/PrintBoundReport.h"

namespace vantor::trips {

const std::map<QString, QString>& tripReportHeadings() {
    // Initialising a function-local static runs once even when threads call together. Several
    // names may share a heading: Nap prints as Dátum does, and TávolságKm, Kilométer and KM all
    // give "Távolság (km)", whichever of them a query uses.
    static const std::map<QString, QString> headings = ui::reportHeadings({
        {"CsoportAzonositó", "Csoportazonosító"},
        {"Dátum", "Dátum"},
        {"Nap", "Dátum"},
        {"FRSZ", "Rendszám"},
        {"GkTipus", "Típus"},
        {"GkVezetöNeve", "Vezető"},
        {"Honnan", "Honnan"},
        {"Hova", "Hova"},
        {"TávolságKm", "Távolság (km)"},
        {"Kilométer", "Távolság (km)"},
        {"KM", "Távolság (km)"},
        {"IndulásIdeje", "Indulás ideje (ó,p)"},
        {"ÉrkezésIdeje", "Érkezés ideje (ó,p)"},
        {"ÖsszesenIdö", "Összesen (ó,p)"},
        {"KezdöKM", "Kezdő km"},
        {"ZáróKM", "Záró km"},
        {"KezdöZáró", "Eltérés (km)"},
        {"Megnevezés", "Megnevezés"},
        {"ÁuTömege", "Áru tömege"},
        {"MennyiségiEgység", "Menny. egység"},
        {"VezetöKezdésIdö", "Vezető kezdés (ó,p)"},
        {"VezetöVégezIdö", "Vezető végez (ó,p)"},
        {"CégNév", "Cégnév"},
        {"CégCim", "Cégcím"},
        {"Üzemanyagár", "Üzemanyagár"},
        {"FogyasztottLiter", "Fogyasztott liter"},
        {"Üzemanyagköltség", "Üzemanyagköltség"},
        {"ÖsszesenKM", "Összesen (km)"},
        {"ElözöÉrkezés", "Előző érk. (ó,p)"},
        {"ElözöDátum", "Előző dátum"},
        {"ElözöElteltIdö", "Eltelt idő (perc)"},
        {"Napidijas", "Napidíjas"},
        {"Napidíj", "Napidíj"},
        {"NapidíjPénznem", "Pénznem"},
    });
    return headings;
}

} // namespace vantor::trips
