#pragma once

#include "ui/Seam.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace vantor {

class DataSource;

// The criteria of a search by the beginning of a field: "[Field] like \"text*\"", every
// double quote of the typed text doubled, so that the text stays one literal (the layer
// binds it as a parameter). A "*" typed by the user acts as a wildcard.
QString likeCriteria(const QString& field, const QString& typedText);
// The criteria of an exact match: "[Field] = \"text\"", double quotes doubled.
QString equalsCriteria(const QString& field, const QString& typedText);

// Where a search looks for its row.
enum class SearchOrder {
    AfterCurrentThenTop, // the rows after the current one, then from the first row
    AfterCurrentOnly,    // only the rows after the current one
    FromTop,             // from the first row
};

// The outcome of a search.
enum class SearchResult {
    EmptySet, // the data source has no row: nothing asked, nothing moved
    NoText,   // an empty answer or a cancelled input box: nothing moved
    Found,    // a matching row is current
    NotFound, // no row matched (see each routine for where it then stands)
    Failed,   // the search itself failed (a refused pattern, a row that could not be left)
};

// One search command of a window: its field, its input box and its message for no match.
struct PromptSearchOptions {
    QString field{};
    QString prompt{};
    QString title{};
    QString notFoundText{};
    QString notFoundTitle{}; // empty: the input box's title
    bool notFoundUntitled = false; // the message has no title (the box shows the program's name)
    ui::NoticeIcon notFoundIcon = ui::NoticeIcon::Exclamation;
    SearchOrder order = SearchOrder::AfterCurrentThenTop;
};

// Asks for a text in an input box and moves to a row whose field begins with it. When none
// does: a beep, the instance's message (OK only) and a move to the first row. A search that
// fails (the edited row cannot be written) is shown and moves nothing. The arrow at the end.
// typedText, when given, receives the answer (empty when nothing was asked or typed).
SearchResult PromptSearch(DataSource& source, const PromptSearchOptions& options,
                          QString* typedText = nullptr);

// One search box of a window.
struct IncrementalSearchOptions {
    QString field{};
    // Fields looked up in turn when the first finds nothing (the mechanics master's code).
    QStringList fallbackFields{};
    // False for the boxes that search an empty set as well (it simply finds nothing).
    bool testEmptySet = true;
    // Beep when the search itself fails (the jobs master).
    bool beepOnFailure = false;
};

// Runs on every change of a search box's text: the first row of the set, in its present
// order, whose field begins with the text becomes current and is remembered; when none
// matches, the remembered row becomes current again, a failure being dropped silently.
// rememberedRow may be null for boxes that remember nothing. An empty text does nothing. The
// typing of the row shown is stored before the find moves; when it cannot be, the user is told
// the layer's text and nothing moves (Failed).
SearchResult IncrementalSearch(DataSource& source, const QString& text, QByteArray* rememberedRow,
                               const IncrementalSearchOptions& options);

} // namespace vantor
