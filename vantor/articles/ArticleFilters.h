#pragma once

#include "core/Value.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace vantor::articles {

// The article list as the window opens it: every article by name.
QString allArticlesSource();

// The four filters of the Szűrés menu, each on one field of the current article.
enum class MenuFilter { ArticleNumber, Name, TariffNumber, Customer };

// The field a menu filter reads from the current article and compares.
QString menuFilterField(MenuFilter filter);
// The articles whose field equals the value exactly (compared as one parameter), in the
// filter's order: by customer and name for the tariff number, by name for the others.
QString menuFilterSource(MenuFilter filter, const QString& value);

// The entries of the product-flag combo: "Minden adat", then one entry per flag column.
QStringList flagFilterEntries();
// The articles carrying the flag of a combo entry, by name; nullopt for "Minden adat" and
// for a text that names no flag.
std::optional<QString> flagFilterSource(const QString& entry);
// The message shown when no article carries the flag of the entry.
QString flagFilterEmptyText(const QString& entry);

// The four quick-filter boxes of the tool strip.
enum class QuickFilter { Name, ArticleNumber, ServiceNumber, Customer };

// The field a quick-filter box narrows the list on.
QString quickFilterField(QuickFilter filter);
// The articles whose field begins with the typed text ("*" and "?" typed act as wildcards),
// ordered by that field and then a second one; every article by name for an empty text.
QString quickFilterSource(QuickFilter filter, const QString& typedText);

// What the article takes as its tariff description from a tariff row's description: the
// description itself, or "Nincs tarifális megnevezése!" for a Null, empty or one-character one.
QString tariffDescription(const Value& description);

} // namespace vantor::articles
