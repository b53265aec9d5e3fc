#pragma once

#include "recordset/DataSource.h"

#include <memory>

namespace vantor::shell {

// The record keeper's data source `Betarol` (Bettorzs of Torzsek.nlb) as the main window's
// start-up reaches it: the data source of the registered window "UzemeltetokForm", which is
// loaded (not shown) when it is not loaded yet; while no such window is registered, a data
// source of the same name that this object owns.
class RecordKeeperSource {
public:
    RecordKeeperSource();
    ~RecordKeeperSource();

    // The data source, its set opened when it holds none (a folder without the database is
    // tried again at each call); nullptr only when the window cannot be loaded.
    DataSource* get();

private:
    std::unique_ptr<DataSource> m_own;
};

} // namespace vantor::shell
