/*
 * Builds search criteria from typed text and moves a data source to a matching row. PromptSearch
 * asks once in an input box, while IncrementalSearch runs on each change of a search box and uses
 * a bookmark to return to the last match. Both store the pending edit before they search, since a
 * find leaves the current row, and both keep two outcomes apart: a bad status means the search
 * failed, noMatch means it ran and found nothing.
 */
#include "routines/RecordSearch.h"

#include "recordset/DataSource.h"
#include "routines/Failure.h"

namespace vantor {

namespace {

QString quoted(const QString& text) {
    // Doubling keeps a typed quote from ending the literal: a"b becomes "a""b".
    QString doubled = text;
    doubled.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + doubled + QLatin1Char('"');
}

bool hasRows(const DataSource& source) {
    return source.recordset() && source.recordset()->recordCount() > 0;
}

} // namespace

QString likeCriteria(const QString& field, const QString& typedText) {
    // The star is added before quoting, so it lands inside the literal: field Name and text Kov
    // give [Name] like "Kov*".
    return QLatin1Char('[') + field + QStringLiteral("] like ") +
           quoted(typedText + QLatin1Char('*'));
}

QString equalsCriteria(const QString& field, const QString& typedText) {
    return QLatin1Char('[') + field + QStringLiteral("] = ") + quoted(typedText);
}

SearchResult PromptSearch(DataSource& source, const PromptSearchOptions& options,
                          QString* typedText) {
    // Cleared first, so that the early returns do not leave the caller with an earlier answer.
    if (typedText)
        typedText->clear();
    if (!hasRows(source))
        return SearchResult::EmptySet;
    // The typing of the current row is stored before the search is asked for: a search that
    // could not leave the row would throw the user's answer away.
    if (Status s = source.storePendingEdit(); !s) {
        showFailure(s);
        return SearchResult::Failed;
    }
    ui::Seam& seam = ui::Seam::current();
    seam.setBusyPointer(false);
    const std::optional<QString> answer = seam.inputBox(options.prompt, options.title);
    if (typedText && answer)
        *typedText = *answer;
    // An empty answer is stopped here because its pattern would be a bare star, which fits any
    // text.
    if (!answer || answer->isEmpty()) {
        seam.setBusyPointer(false);
        return SearchResult::NoText;
    }
    const QString criteria = likeCriteria(options.field, *answer);
    Recordset* set = source.recordset();
    seam.setBusyPointer(true);
    Status status;
    bool found = false;
    // AfterCurrentThenTop runs both finds, each other order just one. With row 5 current and the
    // only match in row 2, findNext reports no match and findFirst then lands on row 2. The second
    // find is skipped after an error, so the first failure is the one shown.
    if (options.order != SearchOrder::FromTop) {
        status = set->findNext(criteria);
        found = status.ok() && !set->noMatch();
    }
    if (status.ok() && !found && options.order != SearchOrder::AfterCurrentOnly) {
        status = set->findFirst(criteria);
        found = status.ok() && !set->noMatch();
    }
    if (!status) {
        showFailure(status);
        return SearchResult::Failed;
    }
    if (!found) {
        seam.showNotice(options.notFoundText, options.notFoundIcon, ui::NoticeButtons::Ok,
                        options.notFoundUntitled          ? QString()
                        : options.notFoundTitle.isEmpty() ? options.title
                                                          : options.notFoundTitle);
        set->moveFirst();
    }
    seam.setBusyPointer(false);
    return found ? SearchResult::Found : SearchResult::NotFound;
}

SearchResult IncrementalSearch(DataSource& source, const QString& text, QByteArray* rememberedRow,
                               const IncrementalSearchOptions& options) {
    ui::Seam& seam = ui::Seam::current();
    // Tested before the text, so an empty set gives EmptySet even when the box is empty.
    if (options.testEmptySet && !hasRows(source)) {
        seam.setBusyPointer(false);
        return SearchResult::EmptySet;
    }
    if (text.isEmpty())
        return SearchResult::NoText;
    Recordset* set = source.recordset();
    if (!set)
        return SearchResult::Failed;
    seam.setBusyPointer(true);
    // The find moves: the typing of the row shown is stored first, and when it cannot be, the
    // user hears why (once) and nothing moves.
    if (Status s = source.storePendingEdit(); !s) {
        showFailure(s);
        seam.setBusyPointer(false);
        return SearchResult::Failed;
    }
    QStringList fields{options.field};
    fields += options.fallbackFields;
    bool found = false;
    bool failed = false;
    // The first field with a match wins, so a fallback field counts only when no row fits the
    // fields before it. An error ends the loop instead of trying the next field.
    for (const QString& field : fields) {
        const Status status = set->findFirst(likeCriteria(field, text));
        if (!status) {
            failed = true;
            break;
        }
        if (!set->noMatch()) {
            found = true;
            break;
        }
    }
    SearchResult result;
    if (found) {
        result = SearchResult::Found;
        if (rememberedRow) {
            // Read into a local first, so a failed read leaves the row remembered earlier
            // untouched.
            QByteArray bookmark;
            if (set->bookmark(&bookmark))
                *rememberedRow = bookmark;
            else
                seam.beep();
        }
    } else if (failed) {
        result = SearchResult::Failed;
        if (options.beepOnFailure)
            seam.beep();
    } else {
        result = SearchResult::NotFound;
        // Keeps the user on the last match when a letter too many is typed: if Ko matched and Kox
        // does not, the row found for Ko becomes current again. An empty bookmark means nothing
        // has been remembered yet.
        if (rememberedRow && !rememberedRow->isEmpty())
            set->setBookmark(*rememberedRow);
    }
    seam.setBusyPointer(false);
    return result;
}

} // namespace vantor
