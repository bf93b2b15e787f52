/*
 * Routes informational messages, yes/no and OK/cancel questions, file choosers and text prompts
 * either to modal Qt dialogs or to an installed answerer. One process-wide pointer decides the
 * route: every public function checks it first and builds a dialog only when it is null.
 * ScriptedAnswerer installs itself when constructed and records each message, file request and
 * prompt. It replies from queues filled beforehand, so code that asks questions can run without a
 * user.
 */
#include "messages.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

namespace plat {
namespace {
// Returned by reference so installAnswerer can overwrite the one pointer every function below
// reads; null means real dialogs.
MessageAnswerer*& current()
{
    static MessageAnswerer* answerer = nullptr;
    return answerer;
}

// A value outside the four listed kinds falls through to no icon.
QMessageBox::Icon iconOf(Message::Kind kind)
{
    switch (kind) {
    case Message::Information: return QMessageBox::Information;
    case Message::Question: return QMessageBox::Question;
    case Message::Error: return QMessageBox::Critical;
    case Message::Warning: return QMessageBox::Warning;
    }
    return QMessageBox::NoIcon;
}

void inform(QWidget* parent, Message::Kind kind, const QString& text, const QString& caption)
{
    const Message m{kind, caption, text};
    if (current()) {
        current()->inform(parent, m);
        return;
    }
    QMessageBox box(iconOf(kind), caption, text, QMessageBox::NoButton, parent);
    box.addButton(QStringLiteral("确定"), QMessageBox::AcceptRole);
    box.exec();
}
} // namespace

void installAnswerer(MessageAnswerer* answerer)
{
    current() = answerer;
}

void showInfo(QWidget* parent, const QString& text, const QString& caption)
{
    inform(parent, Message::Information, text, caption);
}

void showWarning(QWidget* parent, const QString& text, const QString& caption)
{
    inform(parent, Message::Warning, text, caption);
}

void showError(QWidget* parent, const QString& text, const QString& caption)
{
    inform(parent, Message::Error, text, caption);
}

bool askYesNo(QWidget* parent, const QString& text, const QString& caption)
{
    const Message m{Message::Question, caption, text};
    // The answerer gets the same Question message from askYesNo and askOkCancel, so its reply
    // cannot tell which buttons would have been shown.
    if (current())
        return current()->ask(parent, m);
    QMessageBox box(QMessageBox::Question, caption, text, QMessageBox::NoButton, parent);
    QPushButton* yes = box.addButton(QStringLiteral("是"), QMessageBox::YesRole);
    box.addButton(QStringLiteral("否"), QMessageBox::NoRole);
    box.exec();
    // Only a click on the yes-role button gives true; closing the box any other way gives false.
    return box.clickedButton() == yes;
}

bool askOkCancel(QWidget* parent, const QString& text, const QString& caption)
{
    const Message m{Message::Question, caption, text};
    if (current())
        return current()->ask(parent, m);
    QMessageBox box(QMessageBox::Information, caption, text, QMessageBox::NoButton, parent);
    QPushButton* ok = box.addButton(QStringLiteral("确定"), QMessageBox::AcceptRole);
    box.addButton(QStringLiteral("取消"), QMessageBox::RejectRole);
    box.exec();
    return box.clickedButton() == ok;
}

FileAnswer chooseFile(QWidget* parent, const FileRequest& request)
{
    if (current())
        return current()->chooseFile(parent, request);
    QFileDialog dialog(parent, request.caption, request.directory);
    dialog.setAcceptMode(request.kind == FileRequest::Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(request.kind == FileRequest::Save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setNameFilters(request.filters);
    if (!request.defaultSuffix.isEmpty())
        dialog.setDefaultSuffix(request.defaultSuffix);
    if (!request.confirmOverwrite)
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
    FileAnswer answer;
    // A cancelled dialog, or one accepted with nothing selected, returns the default-constructed
    // FileAnswer.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return answer;
    answer.path = dialog.selectedFiles().constFirst();
    // indexOf gives -1 when the chosen filter is not in request.filters, which max turns into 0;
    // choosing the second filter gives 1.
    answer.filterIndex = std::max(0, int(request.filters.indexOf(dialog.selectedNameFilter())));
    return answer;
}

std::optional<QString> askText(QWidget* parent, const QString& label, const QString& caption)
{
    if (current())
        return current()->askText(parent, Message{Message::Question, caption, label});
    bool ok = false;
    const QString text = QInputDialog::getText(parent, caption, label, QLineEdit::Normal, {}, &ok);
    // A cancel gives nullopt, while an accepted empty field gives an empty string.
    if (!ok)
        return std::nullopt;
    return text;
}

ScriptedAnswerer::ScriptedAnswerer()
{
    installAnswerer(this);
}

ScriptedAnswerer::~ScriptedAnswerer()
{
    // Clears the route only while this object is still installed, so destroying an older answerer
    // leaves a newer one in place.
    if (current() == this)
        installAnswerer(nullptr);
}

void ScriptedAnswerer::inform(QWidget*, const Message& message)
{
    messages.append(message);
}

bool ScriptedAnswerer::ask(QWidget*, const Message& question)
{
    messages.append(question);
    // Answers are used in order; once the queue is empty every question is answered true.
    return answers.isEmpty() ? true : answers.takeFirst();
}

FileAnswer ScriptedAnswerer::chooseFile(QWidget*, const FileRequest& request)
{
    fileRequests.append(request);
    return files.isEmpty() ? FileAnswer{} : files.takeFirst();
}

std::optional<QString> ScriptedAnswerer::askText(QWidget*, const Message& prompt)
{
    prompts.append(prompt);
    return typed.isEmpty() ? std::nullopt : typed.takeFirst();
}

QStringList ScriptedAnswerer::texts() const
{
    QStringList out;
    for (const Message& m : messages)
        out << m.text;
    return out;
}

QString ScriptedAnswerer::lastText() const
{
    return messages.isEmpty() ? QString() : messages.constLast().text;
}

// Empties both the scripted replies and the records but leaves the answerer installed.
void ScriptedAnswerer::clear()
{
    messages.clear();
    answers.clear();
    files.clear();
    fileRequests.clear();
    typed.clear();
    prompts.clear();
}

} // namespace plat
