#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QLineEdit;
class QMainWindow;

namespace vantor::articles {

// Drops every typed character of a box that `admits` refuses, with a beep; Backspace and
// the editing keys always pass. Pasted text is the window's to check.
void filterTypedCharacters(QLineEdit* box, std::function<bool(QChar)> admits);
// Runs `action` when Esc is pressed anywhere in the window.
void onEscape(QMainWindow* form, std::function<void()> action);

// Refuses a command: beep and a message with the exclamation icon titled "FIGYELEM!".
void refuse(const QString& text);
// A Yes/No question with the question icon; true for Yes.
bool askYesNo(const QString& text, const QString& title);

} // namespace vantor::articles
