#pragma once

#include "recordset/Status.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace vantor {
class Database;
class Recordset;
} // namespace vantor

namespace vantor::trips {

// The trip data service's two passes over every leg. Pass 2 reads none of the fields pass 1
// writes and writes none pass 1 reads, so its links are worked out first and each leg is then
// stored once with the values of both passes: in row-id order, where the engine writes a
// table fastest, and in the layer's batches of write transactions (StoreBatch). A leg that
// cannot be stored (locked elsewhere, refused by the file) stops the run with its failure; the
// legs of lower row id stay stored.

// A leg's previous-leg link from pass 2, kept until the leg is stored.
struct StoredLink {
    long long rowId = 0;
    double previousArrival = 0;
    int gapMinutes = 0;
    bool hasArrival = false; // else ElözöÉrkezés is emptied
    bool hasGap = false;     // else ElözöElteltIdö is emptied
    int8_t perDiem = -1;     // -1: the flag stays as it was
};
using PreviousLegLinks = std::vector<StoredLink>; // by row id ascending

// Pass 2, over the legs in PreviousLegOrder from the first: each leg gets the previous-leg link
// of the leg that follows it; the last leg of the order gets none and keeps its values. The
// links are worked out as the set in that order opens, and nothing is stored. Returns the set,
// or nullptr and *status.
std::unique_ptr<Recordset> OpenPreviousLegOrder(Database& database, PreviousLegLinks* links,
                                                Status* status);

// Pass 1, over a set's legs in its order (a set in row-id order, Database::openInRowIdOrder,
// is the fastest): the litres from the consumption of the first vehicle (in `vehicles`' order)
// whose plate equals the leg's, times the distance (a leg whose plate matches no vehicle keeps
// its litres), the fuel cost from the litres and the price, and the travel time ("0,00" when
// the arrival is earlier than the departure). Each leg is stored with these values and with
// its link from `links`, when it has one.
Status RecalculateLegs(Recordset& legs, Recordset& vehicles, const PreviousLegLinks& links);

} // namespace vantor::trips
