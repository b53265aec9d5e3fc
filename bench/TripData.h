#pragma once

#include <QString>

namespace vantor::bench {

// A Vantor.nlb made from the template whose trip table holds `rows` generated legs (the last
// one leaves from "Zalaegerszeg", a town no other leg names); made once per size for the run
// and removed at its end. Returns the file's path.
QString tripTableFile(int rows);

// A data folder made from the templates whose vehicle table holds `rows` generated vehicles;
// made once per size for the run. Returns the folder's path.
QString vehicleDataFolder(int rows);

} // namespace vantor::bench
