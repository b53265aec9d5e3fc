#include "ui/RichTextBox.h"

#include "ui/RtfReader.h"

#include <QFile>
#include <QFileInfo>
#include <QTextCharFormat>
#include <QTextDocument>

namespace vantor::ui {

RichTextBox::RichTextBox(QWidget* parent) : QTextEdit(parent) {
    setReadOnly(true);
    setAcceptRichText(false);
    setUndoRedoEnabled(false);
}

Status RichTextBox::loadFile(const QString& path) {
    if (path.isEmpty() || !QFileInfo::exists(path) || QFileInfo(path).isDir())
        return Status(ErrRtfFileNotFound, QStringLiteral("A fájl nem található: ") + path);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Status(ErrRtfFileAccess, QStringLiteral("A fájl nem olvasható: ") + path + " (" +
                                            file.errorString() + ")");
    const QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return Status(ErrRtfFileAccess, QStringLiteral("A fájl nem olvasható: ") + path + " (" +
                                            file.errorString() + ")");
    return loadRtf(data);
}

Status RichTextBox::loadRtf(const QByteArray& rtf) {
    if (!isRtf(rtf))
        return Status(ErrRtfInvalidFormat, QStringLiteral("Érvénytelen fájlformátum."));
    // Reading into a document the box does not show yet spares a layout for every run of text.
    QTextDocument* shown = document();
    auto* loaded = new QTextDocument(this);
    loaded->setDefaultFont(shown->defaultFont());
    loaded->setDefaultTextOption(shown->defaultTextOption());
    loaded->setDocumentMargin(shown->documentMargin());
    loaded->setUndoRedoEnabled(false);
    const Status status = readRtf(rtf, *loaded);
    // The box's first document belongs to the editor, which deletes it on the swap; the
    // documents loaded here are the box's own.
    const bool own = shown->parent() == this;
    setDocument(loaded);
    if (own)
        delete shown;
    moveCursor(QTextCursor::Start);
    return status;
}

QString RichTextBox::text() const {
    return toPlainText();
}

void RichTextBox::setText(const QString& text) {
    setCurrentCharFormat(QTextCharFormat());
    setPlainText(text);
}

void RichTextBox::refresh() {
    viewport()->update();
}

void RichTextBox::setRtfSource(const QString& path) {
    m_rtfSource = path;
    if (!loadFile(path))
        clear();
}

} // namespace vantor::ui
