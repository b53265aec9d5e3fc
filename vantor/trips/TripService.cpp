#include "TripService.h"

#include "TripRules.h"

#include "core/Funcs.h"
#include "core/HungarianFormat.h"
#include "recordset/Database.h"
#include "recordset/Recordset.h"
#include "recordset/StoreBatch.h"
#include "routines/RecordSearch.h"

#include <QHash>

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>

namespace vantor::trips {

namespace {

double numberOf(const Value& value) {
    return NullToZero(value).toNumber().value_or(0.0);
}

// The positions of named fields in a set; a missing field fails.
template <size_t N>
Status fieldPositions(const Recordset& set, const std::array<const char*, N>& names,
                      std::array<int, N>* positions) {
    for (size_t i = 0; i < N; ++i) {
        (*positions)[i] = set.fieldIndex(QString::fromUtf8(names[i]));
        if ((*positions)[i] < 0)
            return Status(ErrItemNotFound,
                          QStringLiteral("A gyűjteményben nincs ilyen elem: ") +
                              QString::fromUtf8(names[i]));
    }
    return {};
}

// The fields a leg's store sets (output position, value): three of pass 1, three of pass 2.
struct LegValues {
    std::array<std::pair<int, Value>, 6> fields;
    size_t count = 0;
    void add(int position, Value value) { fields[count++] = {position, std::move(value)}; }
};

// Rows whose locks are taken at once while their stores run (see storeLegs).
constexpr int kHeldRows = 1000;

// Stores every leg of the set one after another, in the layer's batches of write transactions
// (a batch holds the file for a moment at most, and the file is left free now and then for
// another program's writes): valuesOf(row) works out the new values of the set's row. Row ids
// ascending make the engine write the table front to back, and let the locks of a run of legs
// be taken at once; where one of them is held elsewhere each leg is locked alone. A leg whose
// values cannot be worked out or stored (locked elsewhere, deleted, refused by the file) stops
// the run with its failure; the legs stored before it stay stored.
Status storeLegs(Recordset& legs, const std::function<Status(int, LegValues*)>& valuesOf) {
    StoreBatch::Limits limits;
    // A batch of row-id ordered legs touches few pages: 5,000 fit the engine's page cache, so
    // a batch is written once, at its commit.
    limits.maxRows = 5000;
    StoreBatch batch(legs.database(), limits);
    const int count = legs.recordCount();
    Status legFailure;
    Status status;
    int heldEnd = 0;
    for (int row = 0; row < count && status && legFailure; ++row) {
        if (row == heldEnd) {
            legs.releaseRowIds();
            heldEnd = std::min(count, row + kHeldRows);
            long long low = legs.rowIdAt(row);
            long long high = low;
            for (int next = row + 1; next < heldEnd; ++next) {
                low = std::min(low, legs.rowIdAt(next));
                high = std::max(high, legs.rowIdAt(next));
            }
            // Legs spread far apart would hold many rows they do not store.
            if (high - low < 2LL * kHeldRows)
                (void)legs.holdRowIds(low, high);
        }
        status = batch.store([&]() -> Status {
            LegValues values;
            legFailure = valuesOf(row, &values);
            if (legFailure)
                legFailure = legs.storeRowAt(row, std::span(values.fields.data(), values.count));
            return {};
        });
    }
    legs.releaseRowIds();
    const Status finished = batch.finish();
    if (!legFailure)
        return legFailure;
    return status ? finished : status;
}

} // namespace

std::unique_ptr<Recordset> OpenPreviousLegOrder(Database& database, PreviousLegLinks* links,
                                                Status* status) {
    links->clear();
    // Each leg's link is worked out when the leg after it loads; until the set's row ids are
    // known, a link holds its leg's index in the set.
    LegLinkValues previous;
    RowVisit walk;
    walk.fields = {QStringLiteral("GkVezetöNeve"), QStringLiteral("Dátum"),
                   QStringLiteral("IndulásIdeje"), QStringLiteral("ÉrkezésIdeje")};
    walk.visit = [&](int row, std::span<const Value> values) -> Status {
        LegLinkValues leg{values[0], values[1], values[2], values[3]};
        if (row > 0) {
            const PreviousLegLink link = LinkPreviousLeg(previous, &leg);
            StoredLink stored;
            stored.rowId = row - 1;
            stored.hasArrival = !link.previousArrival.isNull();
            stored.previousArrival = link.previousArrival.toNumber().value_or(0.0);
            stored.hasGap = !link.gapMinutes.isNull();
            stored.gapMinutes = stored.hasGap ? link.gapMinutes.asInt() : 0;
            if (link.perDiem)
                stored.perDiem = *link.perDiem ? 1 : 0;
            links->push_back(stored);
        }
        previous = std::move(leg);
        return {};
    };
    std::unique_ptr<Recordset> ordered = database.openRecordset(PreviousLegOrder(), walk, status);
    if (!ordered) {
        links->clear();
        return nullptr;
    }
    // The last leg of the order has no link: it keeps its values.
    for (StoredLink& link : *links)
        link.rowId = ordered->rowIdAt(static_cast<int>(link.rowId));
    std::sort(links->begin(), links->end(),
              [](const StoredLink& a, const StoredLink& b) { return a.rowId < b.rowId; });
    return ordered;
}

Status RecalculateLegs(Recordset& legs, Recordset& vehicles, const PreviousLegLinks& links) {
    enum { Plate, Distance, Litres, Price, Cost, Departure, Arrival, Travel };
    std::array<int, 8> at{};
    if (Status s = fieldPositions<8>(legs,
                                     {"FRSZ", "TávolságKm", "FogyasztottLiter", "Üzemanyagár",
                                      "Üzemanyagköltség", "IndulásIdeje", "ÉrkezésIdeje",
                                      "ÖsszesenIdö"},
                                     &at);
        !s)
        return s;
    enum { PreviousArrival, Gap, PerDiem };
    std::array<int, 3> linkAt{};
    if (!links.empty())
        if (Status s =
                fieldPositions<3>(legs, {"ElözöÉrkezés", "ElözöElteltIdö", "Napidijas"}, &linkAt);
            !s)
            return s;
    // The vehicle of a plate is looked up once a plate: its consumption, or none.
    QHash<QString, std::optional<Value>> consumptions;
    auto consumptionOf = [&](const QString& plate, Status* status) -> std::optional<Value> {
        if (const auto it = consumptions.constFind(plate); it != consumptions.constEnd())
            return *it;
        std::optional<Value> found;
        *status = vehicles.findFirst(QStringLiteral("[GkFrsz] = '") +
                                     QString(plate).replace(QLatin1Char('\''), QStringLiteral("''")) +
                                     QLatin1Char('\''));
        if (!*status)
            return std::nullopt;
        if (!vehicles.noMatch()) {
            Value consumption;
            *status = vehicles.field(QStringLiteral("FogyasztásLiter100"), &consumption);
            if (!*status)
                return std::nullopt;
            found = consumption;
        }
        consumptions.insert(plate, found);
        return found;
    };
    // The link of a row id; a set in row-id order finds each one next to the one before.
    auto nextLink = links.begin();
    auto linkOf = [&](long long rowId) -> const StoredLink* {
        if (nextLink == links.end() || nextLink->rowId != rowId)
            nextLink = std::lower_bound(
                links.begin(), links.end(), rowId,
                [](const StoredLink& link, long long id) { return link.rowId < id; });
        if (nextLink == links.end() || nextLink->rowId != rowId)
            return nullptr;
        return &*nextLink++;
    };

    return storeLegs(
        legs, [&](int row, LegValues* leg) -> Status {
            Value values[8];
            for (int i : {Plate, Distance, Litres, Price, Departure, Arrival})
                if (Status s = legs.fieldAt(row, at[i], &values[i]); !s)
                    return s;
            double litres = numberOf(values[Litres]);
            Status looked;
            const std::optional<Value> consumption =
                consumptionOf(NullToText(values[Plate]).toDisplayText(), &looked);
            if (!looked)
                return looked;
            if (consumption) {
                litres = numberOf(*consumption) * numberOf(values[Distance]) / 100.0;
                leg->add(at[Litres], Value::real(litres));
            }
            leg->add(at[Cost], Value::real(litres * numberOf(values[Price])));
            const bool inOrder = numberOf(values[Arrival]) >= numberOf(values[Departure]);
            const QString travel = inOrder ? FormatHoursMinutes(TimeOfDayMinutes(values[Arrival]) -
                                                                TimeOfDayMinutes(values[Departure]))
                                           : QStringLiteral("0,00");
            leg->add(at[Travel], Value::real(parseNumber(travel).value_or(0.0)));
            if (const StoredLink* link = linkOf(legs.rowIdAt(row))) {
                leg->add(linkAt[PreviousArrival],
                         link->hasArrival ? Value::real(link->previousArrival) : Value::null());
                leg->add(linkAt[Gap],
                         link->hasGap ? Value::int32(link->gapMinutes) : Value::null());
                if (link->perDiem >= 0)
                    leg->add(linkAt[PerDiem], Value::boolean(link->perDiem == 1));
            }
            return {};
        });
}

} // namespace vantor::trips
