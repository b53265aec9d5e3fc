#pragma once

#include "recordset/Status.h"

#include <functional>

namespace vantor {
class Recordset;
} // namespace vantor

namespace vantor::trips {

// The two passes of the trip data service over every leg. The legs are stored in row-id order,
// where the engine writes a table fastest, in the layer's batches of write transactions
// (StoreBatch). A leg that cannot be stored (locked elsewhere, refused by the file) stops the
// pass with its failure; the legs of lower row id stay stored.

// Pass 1, over a set's legs in its order (a set in row-id order, Database::openInRowIdOrder,
// is the fastest): the litres from the consumption of the first vehicle (in `vehicles`' order)
// whose plate equals the leg's, times the distance (a leg whose plate matches no vehicle keeps
// its litres), the fuel cost from the litres and the price, and the travel time ("0,00" when
// the arrival is earlier than the departure). Each leg's values depend on that leg alone.
Status RecalculateLegs(Recordset& legs, Recordset& vehicles);

// Pass 2, over a set in PreviousLegOrder from its first leg: each leg gets the previous-leg
// link of the leg that follows it; the last leg keeps its values. Every link is worked out
// before the first is stored.
Status LinkPreviousLegs(Recordset& legs);

} // namespace vantor::trips
