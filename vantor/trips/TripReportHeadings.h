#pragma once

#include <QString>

#include <map>

namespace vantor::trips {

// The headings a printed table of trip legs gives the fields of `Utak` (and the names the
// queries give them), as the trip register's labels name them.
const std::map<QString, QString>& tripReportHeadings();

} // namespace vantor::trips
