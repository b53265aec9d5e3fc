#pragma once

#include "recordset/Status.h"

#include <QByteArray>
#include <QString>
#include <QTextEdit>

namespace vantor::ui {

// A read-only box that shows formatted RTF text, loaded from a file or from RTF held in the
// program, and gives its plain text for printing. Layouts use it as a custom widget promoted
// from QTextEdit; the property rtfSource names a resource whose RTF the box shows.
class RichTextBox : public QTextEdit {
    Q_OBJECT
    Q_PROPERTY(QString rtfSource READ rtfSource WRITE setRtfSource)

public:
    explicit RichTextBox(QWidget* parent = nullptr);

    // Shows the RTF file at path (a file or a ":/" resource). A missing or unreadable file, or
    // one that does not start with "{\rtf", fails and leaves the box as it was.
    Status loadFile(const QString& path);
    // Shows RTF held in the program; fails like loadFile() when it is not RTF.
    Status loadRtf(const QByteArray& rtf);

    // The shown text without its formatting; paragraphs and line breaks end with "\n".
    QString text() const;
    // Replaces the whole content with plain text in the box's own font (not with rich text).
    void setText(const QString& text);
    // Repaints the box.
    void refresh();

    // The resource last given to setRtfSource().
    QString rtfSource() const { return m_rtfSource; }
    // Loads the RTF of a resource or file, as a layout asks; the box stays empty when it fails.
    void setRtfSource(const QString& path);

private:
    QString m_rtfSource;
};

} // namespace vantor::ui
