/*
 * Gives the article windows small input and message helpers: a key filter for line edits, an Esc
 * shortcut, a refusal message and a Yes/No question. The filter and the shortcut are handed to Qt
 * parents, so callers keep no pointer to them. Sounds and messages go through ui::Seam::current().
 */
#include "OutsideWindowSupport.h"

#include "ui/Seam.h"

#include <QEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QMainWindow>
#include <QShortcut>

namespace vantor::articles {

namespace {

// Its parent is the box it watches, so Qt deletes the filter together with the box.
class CharacterFilter : public QObject {
public:
    CharacterFilter(QLineEdit* box, std::function<bool(QChar)> admits)
        : QObject(box), m_admits(std::move(admits)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress)
            return QObject::eventFilter(watched, event);
        const auto* key = static_cast<QKeyEvent*>(event);
        const QString text = key->text();
        // Keys that produce no text, such as the arrows, and Ctrl combinations such as Ctrl+V go
        // on to the box unchecked.
        if (text.isEmpty() || (key->modifiers() & Qt::ControlModifier))
            return false;
        for (const QChar c : text) {
            if (c == QChar(8) || c == QChar('\r') || c == QChar('\n') || c == QChar(27) ||
                c == QChar('\t'))
                return false;
            // One refused character drops the whole key event, even if it carries several;
            // returning true keeps it from the box.
            if (!m_admits(c)) {
                ui::Seam::current().beep();
                return true;
            }
        }
        return false;
    }

private:
    std::function<bool(QChar)> m_admits;
};

} // namespace

void filterTypedCharacters(QLineEdit* box, std::function<bool(QChar)> admits) {
    box->installEventFilter(new CharacterFilter(box, std::move(admits)));
}

void onEscape(QMainWindow* form, std::function<void()> action) {
    auto* shortcut = new QShortcut(QKeySequence(Qt::Key_Escape), form);
    shortcut->setContext(Qt::WindowShortcut);
    // Using the form as context object ends the connection when the form is destroyed, so the
    // action cannot run afterwards.
    QObject::connect(shortcut, &QShortcut::activated, form, std::move(action));
}

void refuse(const QString& text) {
    ui::Seam::current().showNotice(text, ui::NoticeIcon::Exclamation, ui::NoticeButtons::Ok,
                                   QStringLiteral("FIGYELEM!"));
}

bool askYesNo(const QString& text, const QString& title) {
    return ui::Seam::current().showNotice(text, ui::NoticeIcon::Question, ui::NoticeButtons::YesNo,
                                          title) == ui::NoticeAnswer::Yes;
}

} // namespace vantor::articles
