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

// The fields a leg's store sets (output position, value): at most three.
struct LegValues {
    std::array<std::pair<int, Value>, 3> fields;
    size_t count = 0;
    void add(int position, Value value) { fields[count++] = {position, std::move(value)}; }
};

// Rows whose locks are taken at once while their stores run (see storeLegs).
constexpr int kHeldRows = 1000;

// Stores `count` legs one after another, in the layer's batches of write transactions (a
// batch holds the file for a moment at most, and the file is left free now and then for
// another program's writes): the i-th leg is the set's row rowOf(i), valuesOf(i) works out
// its new values. Row ids ascending make the engine write the table front to back, and let the
// locks of a run of legs be taken at once; where one of them is held elsewhere each leg is
// locked alone. A leg whose values cannot be worked out or stored (locked elsewhere, deleted,
// refused by the file) stops the run with its failure; the legs stored before it stay stored.
Status storeLegs(Recordset& legs, int count, const std::function<int(int)>& rowOf,
                 const std::function<Status(int, LegValues*)>& valuesOf) {
    StoreBatch::Limits limits;
    // A batch of row-id ordered legs touches few pages: 5,000 fit the engine's page cache, so
    // a batch is written once, at its commit.
    limits.maxRows = 5000;
    StoreBatch batch(legs.database(), limits);
    Status legFailure;
    Status status;
    int heldEnd = 0;
    for (int i = 0; i < count && status && legFailure; ++i) {
        if (i == heldEnd) {
            legs.releaseRowIds();
            heldEnd = std::min(count, i + kHeldRows);
            long long low = legs.rowIdAt(rowOf(i));
            long long high = low;
            for (int j = i + 1; j < heldEnd; ++j) {
                low = std::min(low, legs.rowIdAt(rowOf(j)));
                high = std::max(high, legs.rowIdAt(rowOf(j)));
            }
            // Legs spread far apart would hold many rows they do not store.
            if (high - low < 2LL * kHeldRows)
                (void)legs.holdRowIds(low, high);
        }
        status = batch.store([&]() -> Status {
            LegValues values;
            legFailure = valuesOf(i, &values);
            if (legFailure)
                legFailure =
                    legs.storeRowAt(rowOf(i), std::span(values.fields.data(), values.count));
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

Status RecalculateLegs(Recordset& legs, Recordset& vehicles) {
    enum { Plate, Distance, Litres, Price, Cost, Departure, Arrival, Travel };
    std::array<int, 8> at{};
    if (Status s = fieldPositions<8>(legs,
                                     {"FRSZ", "TávolságKm", "FogyasztottLiter", "Üzemanyagár",
                                      "Üzemanyagköltség", "IndulásIdeje", "ÉrkezésIdeje",
                                      "ÖsszesenIdö"},
                                     &at);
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

    return storeLegs(
        legs, legs.recordCount(), [](int row) { return row; },
        [&](int row, LegValues* leg) -> Status {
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
            return {};
        });
}

Status LinkPreviousLegs(Recordset& legs) {
    enum { Driver, Date, Departure, Arrival, PreviousArrival, Gap, PerDiem };
    std::array<int, 7> at{};
    if (Status s = fieldPositions<7>(legs,
                                     {"GkVezetöNeve", "Dátum", "IndulásIdeje", "ÉrkezésIdeje",
                                      "ElözöÉrkezés", "ElözöElteltIdö", "Napidijas"},
                                     &at);
        !s)
        return s;
    const int count = legs.recordCount();
    auto readLeg = [&](int row, LegLinkValues* leg) -> Status {
        for (auto [position, value] : {std::pair{at[Driver], &leg->driver},
                                       std::pair{at[Date], &leg->date},
                                       std::pair{at[Departure], &leg->departure},
                                       std::pair{at[Arrival], &leg->arrival}})
            if (Status s = legs.fieldAt(row, position, value); !s)
                return s;
        return {};
    };
    // Every link is worked out first, walking the order; they are stored in row-id order,
    // where the engine writes fastest (a driver's legs lie all over the table).
    struct Link {
        double previousArrival = 0;
        int gapMinutes = 0;
        int row = 0; // the leg's index in the set
        bool hasArrival = false;
        bool hasGap = false;
        int8_t perDiem = -1; // -1: the flag stays as it was
    };
    std::vector<Link> links;
    links.reserve(static_cast<size_t>(std::max(count - 1, 0)));
    LegLinkValues next;
    if (count > 0)
        if (Status s = readLeg(0, &next); !s)
            return s;
    // The last leg of the order keeps its values.
    for (int row = 0; row + 1 < count; ++row) {
        const LegLinkValues leg = next;
        if (Status s = readLeg(row + 1, &next); !s)
            return s;
        const PreviousLegLink link = LinkPreviousLeg(leg, &next);
        Link stored;
        stored.row = row;
        stored.hasArrival = !link.previousArrival.isNull();
        stored.previousArrival = link.previousArrival.toNumber().value_or(0.0);
        stored.hasGap = !link.gapMinutes.isNull();
        stored.gapMinutes = stored.hasGap ? link.gapMinutes.asInt() : 0;
        if (link.perDiem)
            stored.perDiem = *link.perDiem ? 1 : 0;
        links.push_back(stored);
    }
    std::sort(links.begin(), links.end(), [&](const Link& a, const Link& b) {
        return legs.rowIdAt(a.row) < legs.rowIdAt(b.row);
    });
    return storeLegs(
        legs, static_cast<int>(links.size()),
        [&](int i) { return links[static_cast<size_t>(i)].row; },
        [&](int i, LegValues* leg) -> Status {
            const Link& link = links[static_cast<size_t>(i)];
            leg->add(at[PreviousArrival],
                     link.hasArrival ? Value::real(link.previousArrival) : Value::null());
            leg->add(at[Gap], link.hasGap ? Value::int32(link.gapMinutes) : Value::null());
            if (link.perDiem >= 0)
                leg->add(at[PerDiem], Value::boolean(link.perDiem == 1));
            return {};
        });
}

} // namespace vantor::trips
