#include "TripService.h"

#include "TripRules.h"

#include "core/Funcs.h"
#include "core/HungarianFormat.h"
#include "recordset/Database.h"
#include "recordset/Recordset.h"
#include "recordset/StoreBatch.h"
#include "routines/RecordSearch.h"

#include <QHash>

#include <array>
#include <optional>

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

// Stores one leg: locks the current row, sets the fields and stores them.
Status storeLeg(Recordset& legs, const std::vector<std::pair<int, Value>>& values) {
    if (Status s = legs.edit(); !s)
        return s;
    Status status;
    for (const auto& [position, value] : values)
        if (status = legs.setField(position, value); !status)
            break;
    if (status)
        status = legs.update();
    // A leg that cannot be stored is let go, lock and all.
    if (!status)
        (void)legs.cancelUpdate();
    return status;
}

// Walks a set from its first row in the layer's batches: `step` stores the current leg. A
// leg's own failure does not undo its batch: the legs stored before it are committed, so that
// they stay recomputed, and the leg's failure is returned.
Status walk(Recordset& legs, const std::function<Status(int row)>& step) {
    if (legs.recordCount() == 0)
        return {};
    StoreBatch batch(legs.database());
    Status legFailure;
    Status status = legs.moveFirst();
    for (int row = 0; status && legFailure && !legs.eof(); ++row) {
        status = batch.store([&]() -> Status {
            legFailure = step(row);
            return legFailure ? legs.moveNext() : Status();
        });
    }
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

    return walk(legs, [&](int) -> Status {
        Value values[8];
        for (int i : {Plate, Distance, Litres, Price, Departure, Arrival})
            if (Status s = legs.field(at[i], &values[i]); !s)
                return s;
        std::vector<std::pair<int, Value>> changes;
        double litres = numberOf(values[Litres]);
        Status looked;
        const std::optional<Value> consumption =
            consumptionOf(NullToText(values[Plate]).toDisplayText(), &looked);
        if (!looked)
            return looked;
        if (consumption) {
            litres = numberOf(*consumption) * numberOf(values[Distance]) / 100.0;
            changes.emplace_back(at[Litres], Value::real(litres));
        }
        changes.emplace_back(at[Cost], Value::real(litres * numberOf(values[Price])));
        const bool inOrder = numberOf(values[Arrival]) >= numberOf(values[Departure]);
        const QString travel = inOrder ? FormatHoursMinutes(TimeOfDayMinutes(values[Arrival]) -
                                                            TimeOfDayMinutes(values[Departure]))
                                       : QStringLiteral("0,00");
        changes.emplace_back(at[Travel], Value::real(parseNumber(travel).value_or(0.0)));
        return storeLeg(legs, changes);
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
    LegLinkValues next;
    if (count > 0)
        if (Status s = readLeg(0, &next); !s)
            return s;
    return walk(legs, [&](int row) -> Status {
        const LegLinkValues leg = next;
        if (row + 1 >= count)
            return {}; // the last leg of the order keeps its values
        if (Status s = readLeg(row + 1, &next); !s)
            return s;
        const PreviousLegLink link = LinkPreviousLeg(leg, &next);
        std::vector<std::pair<int, Value>> changes{{at[PreviousArrival], link.previousArrival},
                                                   {at[Gap], link.gapMinutes}};
        if (link.perDiem)
            changes.emplace_back(at[PerDiem], Value::boolean(*link.perDiem));
        return storeLeg(legs, changes);
    });
}

} // namespace vantor::trips
