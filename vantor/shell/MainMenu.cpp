/*
 * Holds the main window's menu as fixed tables and answers lookups in them. A toolbar button names
 * a menu item and not a window, so a button is resolved in two steps: button to item, then
 * findMenuCommand() to the row with the window and its attitude. Both ways in thus share one row.
 */
#include "MainMenu.h"

namespace vantor::shell {

namespace {

using ui::CallAttitude;

// Each later window only needs to be registered under the class name given here.
constexpr MenuCommand kMenuCommands[] = {
    {"UtTav", "GkUtakTavolsagaTorzsFormX", CallAttitude::Hide},
    // "Járművek" opens the register as a plain master; every later opening offers the workshop.
    {"Gepkocsik", "GKTorzsFormX", CallAttitude::Hide, "GKTorzsFormX", ""},
    {"Vezetok", "VezetokTorzsFormX", CallAttitude::Hide},
    {"GKBesz", "BeraktarozokFormX", CallAttitude::Hide},
    {"Megnevezesek", "MegnevezesTorzsFormX", CallAttitude::Hide},
    {"Uzemelteto", "UzemeltetokForm", CallAttitude::Hide},
    {"AlkatreszTorzse", "cikkszamform", CallAttitude::Hide, "cikkszamform"},
    {"ParameterAdat", "ParameterFormX", CallAttitude::Hide},
    {"VantorUj", "UtNyilvantartasFormX", CallAttitude::Hide},
    {"KMNyt", "KilometerNytFormX", CallAttitude::Hide},
    {"GKSzamlaBe", "UzemanyagSzamlaFormX", CallAttitude::Hide},
    {"SzervizModul", "GKTorzsFormX", CallAttitude::Hide, ""},
    {"Lekerdezes", "LekerdezesFormX", CallAttitude::Hide},
    {"UaKtsg", "VantorForm", CallAttitude::Disable},
    {"AdatSzerviz", "VantorSzervizFormX", CallAttitude::Stay},
    {"Kezik", "VantorFelhasznaloiKezikonyvForm", CallAttitude::Hide},
};

// "Kilepes" has no row in kMenuCommands, so findMenuCommand() gives nullptr for Command1 and
// whoever runs the button must be ready for that.
constexpr ToolbarButton kToolbarButtons[] = {
    {"Command6", "VantorUj"},    {"Command5", "Lekerdezes"}, {"Command4", "UaKtsg"},
    {"Command3", "AdatSzerviz"}, {"Command2", "Kezik"},      {"Command1", "Kilepes"},
};

} // namespace

std::span<const MenuCommand> mainMenuCommands() {
    return kMenuCommands;
}

// Compares whole names, case included. The pointer leads into the static table, so it stays valid
// for the whole run and must not be deleted.
const MenuCommand* findMenuCommand(const QString& item) {
    for (const MenuCommand& command : kMenuCommands)
        if (item == QLatin1String(command.item))
            return &command;
    return nullptr;
}

std::span<const ToolbarButton> mainToolbarButtons() {
    return kToolbarButtons;
}

} // namespace vantor::shell
