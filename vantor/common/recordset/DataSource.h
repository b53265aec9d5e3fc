#pragma once

#include "recordset/Database.h"
#include "recordset/Recordset.h"
#include "recordset/Status.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace vantor {

// A window's data control: a database file and a record source, the set opened from them,
// and the pending edit of the controls bound to it, written when the current row is left.
class DataSource {
public:
    explicit DataSource(QString name = QString());
    ~DataSource();
    DataSource(const DataSource&) = delete;
    DataSource& operator=(const DataSource&) = delete;

    const QString& name() const { return m_name; }
    const QString& databaseName() const { return m_databaseName; }
    // The file for the next refresh().
    void setDatabaseName(const QString& databaseName) { m_databaseName = databaseName; }
    const QString& recordSource() const { return m_recordSource; }
    // The record source for the next refresh(); nothing changes before it.
    void setRecordSource(const QString& recordSource) { m_recordSource = recordSource; }
    const QString& caption() const { return m_caption; }
    void setCaption(const QString& caption) { m_caption = caption; }

    // Stores the pending edit, closes the set and opens a new one from the file and the record
    // source, on its first row. When the pending edit cannot be stored nothing is re-read: the
    // set, its current row and the edit stay, and the user is told (setRefusalReporter()). A
    // current row another user deleted is told of, and the re-read goes on without the edit.
    // When the new set cannot be opened the set shown before stays, with its rows, its current
    // row and the file and record source it was read from (databaseName() and recordSource() are
    // those again); without one the data source holds no set.
    Status refresh();
    // The set it holds now, or nullptr.
    Recordset* recordset() const { return m_set.get(); }
    // Replaces the set (from this data source's database) and shows it from its first row; the
    // pending edit is stored first, and refused as refresh() refuses it.
    Status setRecordset(std::unique_ptr<Recordset> set);
    // Tells the user why a re-read (refresh(), setRecordset() or the set's requery()) was refused:
    // the pending edit could not be stored. The failure then comes back marked as reported.
    void setRefusalReporter(std::function<void(const Status&)> reporter) {
        m_refusalReporter = std::move(reporter);
    }
    // The open database of the set; nullptr without a set.
    std::shared_ptr<Database> database() const;
    // Writes the pending edit and closes the set; a set whose edit cannot be written is
    // closed all the same when force is set (a window being unloaded).
    Status close(bool force = false);
    // Stores the pending edit into the current row without leaving it, as a re-read stores it
    // first (a window about to close, a sort about to read the rows again). A failure keeps the
    // edit and is told to the user once (setRefusalReporter()); a current row another user
    // deleted leaves nothing to store.
    Status storePendingEdit() { return storeBeforeReread(); }

    // An edit of a bound control: kept until the current row is left. The first edit of a
    // field notes the value stored in the current row as this copy reads it, which the store
    // checks is still there.
    // The pending-edit listeners hear of the field.
    void setPendingValue(const QString& field, const Value& value);
    // An edit that code makes by itself (a value the window computes, not a change the user
    // asked for): kept as setPendingValue() keeps it, but a store drops it rather than defend
    // it when another user changed the row meanwhile, and a move drops it when another user
    // holds the row.
    void setComputedValue(const QString& field, const Value& value);
    // The field's pending edit becomes the user's (code set it for a change the user asked for).
    void confirmPendingValue(const QString& field) { m_pending.markUser(field); }
    // Puts back a pending edit taken earlier with pendingEdit() (a change the user was refused)
    // and shows it (showPendingEdit()).
    void restorePendingEdit(const PendingEdit& edit);
    // Tells the listeners, so that the bound controls show the pending edit, also values set
    // with setPendingValue(), which tells nobody.
    void showPendingEdit() { notify(); }
    // Takes back the edit of one field (a change the user was refused).
    void erasePendingValue(const QString& field);
    bool hasPendingEdit() const { return !m_pending.empty(); }
    // The edits of bound controls not yet written, for controls that show them.
    const PendingEdit& pendingEdit() const { return m_pending; }
    // Drops the pending edit and ends an edit of the current row without storing it, which
    // releases the row's lock.
    void dropPendingEdit();
    // Ends an edit of the current row without storing it, which releases the row's lock; the
    // pending edit stays for the next store.
    void endEdit();
    // Begins the edit of the current row for a user's change of a bound control, as the set's
    // edit() does: the row is locked, read again, and the controls show what is stored now
    // where they hold no edit; computed values (setComputedValue) leave the pending edit when
    // somebody else changed the row. Nothing is done while the row is already being edited, while
    // a new row is being added, or with no current row. Fails when the row is locked elsewhere
    // (ErrRowLocked) or gone (ErrRecordDeleted), also when the current row is one found gone
    // before and not yet left: nothing typed goes into a row that is no more.
    Status beginEdit();
    // Holds the current row, a new row just made for the user to fill, for its maker
    // (Recordset::holdNewRow()): it is locked until the user's typing is stored into it or the
    // maker leaves it; other stores of the row and moves onto it keep it held. A row that cannot
    // be locked stays as any stored row.
    Status holdNewRow();
    // Whether the read of the row by the last beginEdit() found that somebody else changed the
    // field since this copy had read it; false when that call read nothing.
    bool changedElsewhere(const QString& field) const;

    // Listeners told after every change of the current row or of the set itself; a data source
    // being destroyed tells none of them.
    int addCurrentChangedListener(std::function<void()> listener);
    // Listeners told when the pending edit of one field changes (its name), or of every field
    // (an empty name), without a change of the row: so that a grid and the bound controls
    // show one edit alike. Quiet moves hold them back with the others.
    int addPendingEditListener(std::function<void(const QString& field)> listener);
    void removeListener(int id);

    // While one is held, changes of the current row tell no listener; when the last one goes,
    // the listeners are told once if anything changed meanwhile. For moves that only store the
    // pending edit (to the first and the last row and back): the bound controls and grids then
    // show only the row returned to.
    class QuietMoves {
    public:
        explicit QuietMoves(DataSource& source) : m_source(source) { ++m_source.m_quiet; }
        ~QuietMoves();
        QuietMoves(const QuietMoves&) = delete;
        QuietMoves& operator=(const QuietMoves&) = delete;

    private:
        DataSource& m_source;
    };

    // Whether moves are being made quietly (a QuietMoves is held).
    bool movingQuietly() const { return m_quiet > 0; }

    // The last failure of an operation started through the data source.
    const Status& lastError() const { return m_lastError; }

private:
    void notify();
    // Notes the stored value of a field before its first edit, which the store checks.
    void noteBase(const QString& field);
    void notifyPending(const QString& field);
    void adopt(std::unique_ptr<Recordset> set);
    // Stores the pending edit before the set is read again; on failure the user is told.
    Status storeBeforeReread();
    bool tellRefusal(const Status& status);

    QString m_name;
    QString m_databaseName;
    QString m_shownDatabaseName; // the file the set was read from by refresh()
    QString m_recordSource;
    QString m_caption;
    std::unique_ptr<Recordset> m_set;
    PendingEdit m_pending;
    std::vector<std::pair<int, std::function<void()>>> m_listeners;
    std::vector<std::pair<int, std::function<void(const QString&)>>> m_pendingListeners;
    std::function<void(const Status&)> m_refusalReporter;
    int m_nextListener = 1;
    int m_quiet = 0;
    bool m_missedNotice = false;
    bool m_editRead = false; // the last beginEdit() began the set's edit
    Status m_lastError;
};

} // namespace vantor
