#pragma once

#include <QString>

namespace vantor {

// Error numbers of the record-set layer. Callers test only for a failure; the numbers keep
// the engine family's customary values so that messages look familiar.
enum ErrorNumber : int {
    NoError = 0,
    ErrFileNotFound = 3024,
    ErrTableNotFound = 3078,
    ErrSyntax = 3075,
    ErrNoCurrentRecord = 3021,
    ErrRowLocked = 3260,
    ErrRecordDeleted = 3167,
    ErrDataChanged = 3197,
    ErrTextTooLong = 3163,
    ErrConversion = 3421,
    ErrDuplicateKey = 3022,
    ErrItemNotFound = 3265,
    ErrNoRecordset = 3420,
    ErrInvalidBookmark = 3159,
    ErrNotEditing = 3020,
    ErrReadOnly = 3027,
    ErrEngine = 3049,
};

// The outcome of an operation: ok, or an error number with its text.
class Status {
public:
    Status() = default;
    Status(int number, QString text) : m_number(number), m_text(std::move(text)) {}
    static Status success() { return Status(); }

    bool ok() const { return m_number == 0; }
    explicit operator bool() const { return ok(); }
    int number() const { return m_number; }
    const QString& text() const { return m_text; }
    // Whether the user has been told of this failure already: the layer tells of a re-read it
    // refused itself, and the caller that shows its failures must not tell it twice.
    bool reported() const { return m_reported; }
    void setReported() { m_reported = true; }

private:
    int m_number = 0;
    QString m_text;
    bool m_reported = false;
};

// The layer's failure for a row that another holder has locked.
inline Status rowLockedElsewhere() {
    return Status(ErrRowLocked, QStringLiteral("Az adatot egy másik felhasználó zárolta."));
}

// The layer's failure for a row that another user deleted.
inline Status recordDeletedElsewhere() {
    return Status(ErrRecordDeleted, QStringLiteral("A rekordot törölték."));
}

// The layer's failure for typing left for a row that another user deleted: it has nowhere to
// go, and it is dropped.
inline Status typingOfDeletedRowLost() {
    return Status(ErrRecordDeleted,
                  QStringLiteral("A rekordot törölték, a beírt adat nem lett mentve."));
}

// The layer's failure for a store over a value that another user changed meanwhile.
inline Status dataChangedElsewhere() {
    return Status(ErrDataChanged,
                  QStringLiteral("Az adatot időközben egy másik felhasználó megváltoztatta."));
}

} // namespace vantor
