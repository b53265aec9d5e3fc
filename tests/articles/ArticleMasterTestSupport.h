/*
 * Gives the article master's tests their rows, their window and short reads of what is shown and
 * what is stored. Tests add rows with addArticle and addCustomer before open() lets the window
 * read them. After that box and text look at the controls, current at the list's row in memory,
 * and stored at the table through a query of its own.
 */
#pragma once

#include "RawSql.h"
#include "WindowHarness.h"

#include "ArticleWindows.h"
#include "CikkszamFormX.h"

#include "core/ProgramValues.h"
#include "recordset/Database.h"
#include "recordset/Recordset.h"
#include "ui/DataControl.h"

#include <QLineEdit>
#include <QString>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace vantor::articles::mastertest {

using Fields = test::RowFields;
using test::addRow;

inline void addArticle(const QString& number, const QString& name, const Fields& more = {}) {
    Fields fields{{QStringLiteral("cikkszám"), Value::text(number)},
                  {QStringLiteral("megnevezés"), Value::text(name)},
                  {QStringLiteral("mennyiségi egység"), Value::text(QStringLiteral("db"))}};
    fields.insert(fields.end(), more.begin(), more.end());
    addRow(QStringLiteral("betarol.mdb"), QStringLiteral("Cikkszám"), fields);
}

inline void addCustomer(const QString& name, int id) {
    addRow(QStringLiteral("kitarol.mdb"), QStringLiteral("Címzett"),
           {{QStringLiteral("CimNev"), Value::text(name)},
            {QStringLiteral("recordID"), Value::int32(id)}});
}

// The article master on a fresh data folder, registered under its program name.
class ArticleMasterFixture : public ::testing::Test {
protected:
    // Members are built before this body runs, so the harness h is already in place when the
    // windows are registered.
    ArticleMasterFixture() {
        resetProgramValues();
        registerArticleWindows();
    }

    CikkszamFormX& open() {
        auto* window = static_cast<CikkszamFormX*>(h.open(QStringLiteral("cikkszamform")));
        return *window;
    }
    // The cast checks nothing, so this name has to stay registered to a CikkszamFormX.
    CikkszamFormX& window() {
        return static_cast<CikkszamFormX&>(*h.registry().window(QStringLiteral("cikkszamform")));
    }
    QLineEdit* box(const char* name) { return h.find<QLineEdit>(QString::fromUtf8(name)); }
    QString text(const char* name) { return box(name)->text(); }

    // A field of the article list's current row as shown text.
    QString current(const char* field) {
        // The texts in angle brackets keep a missing row or field apart from a field that is
        // merely empty.
        Recordset* set = window().articleSet();
        if (!set || !set->hasCurrentRow())
            return QStringLiteral("<no current row>");
        Value value;
        if (!set->field(QString::fromUtf8(field), &value).ok())
            return QStringLiteral("<no field>");
        return value.toDisplayText();
    }
    // order goes into the statement as it stands, so it has to be a column name.
    QStringList stored(const char* field, const char* order = "Azonosító") {
        return h.column(QStringLiteral("betarol.mdb"),
                        QStringLiteral("select * from Cikkszám order by ") +
                            QString::fromUtf8(order),
                        QString::fromUtf8(field));
    }

    test::WindowHarness h;
};

} // namespace vantor::articles::mastertest
