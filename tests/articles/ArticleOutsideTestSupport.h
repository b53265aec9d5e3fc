#pragma once

#include "ArticleWindows.h"
#include "RawSql.h"
#include "WindowHarness.h"

#include "core/ProgramValues.h"

#include <QString>
#include <QStringList>

namespace vantor::articles::test {

using vantor::test::execRaw;

// Articles of a few goods groups, currencies and customers; "A1" has three rows.
inline void seedArticles() {
    execRaw("betarol.mdb",
            "INSERT INTO Cikkszám (cikkszám, megnevezés, [mennyiségi egység], ARUCSOPORT, NETTO, "
            "AFA, BRUTTO, PENZNEM, TermékdíjTétel, VevoNeve) VALUES "
            "('A1', 'Alma', 'db', 'G1', 100, 27, 127, 'HUF', 5, 'Zeta Kft'), "
            "('A1', 'Alma', 'db', 'G1', 50, 0, 50, 'EUR', 5, 'Alfa Bt'), "
            "('a1', 'Alma kicsi', 'db', 'g1', 10, 5, 10.5, 'huf', 5, 'Béta \"Kis\" Kft'), "
            "('B2', 'Barack', 'kg', 'G2', 200, 27, 254, 'HUF', 7, 'Alfa Bt')");
}

// One field of every row of Cikkszám, in storage order, as shown text.
inline QStringList articleColumn(vantor::test::WindowHarness& h, const QString& field) {
    return h.column("betarol.mdb", "select * from Cikkszám order by Azonosító", field);
}

} // namespace vantor::articles::test
