#pragma once
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class QWidget;

namespace plat {

// The program's whole message vocabulary: every box and file dialog a window shows goes
// through here, so tests can read what was said and answer what was asked.
struct Message {
    enum Kind { Information, Question, Error, Warning };
    Kind kind;
    QString caption;
    QString text;
    QString details; // shown in a details area below the text (a driver's own words)
};

struct FileRequest {
    enum Kind { Save, Open } kind = Save;
    QString caption;
    QString directory;
    QStringList filters; // Qt filter syntax, e.g. "Excel文件(*.xls)"
    QString defaultSuffix;
    bool confirmOverwrite = false;
};

struct FileAnswer {
    QString path;           // empty: cancelled
    int filterIndex = 0;    // the filter the user chose
};

class MessageAnswerer {
public:
    virtual ~MessageAnswerer() = default;
    virtual void inform(QWidget* parent, const Message& message) = 0;
    virtual bool ask(QWidget* parent, const Message& question) = 0;
    virtual FileAnswer chooseFile(QWidget* parent, const FileRequest& request) = 0;
    virtual std::optional<QString> askText(QWidget* parent, const Message& prompt) = 0;
};

// nullptr restores the real boxes and dialogs.
void installAnswerer(MessageAnswerer* answerer);

void showInfo(QWidget* parent, const QString& text, const QString& caption = QStringLiteral("提示"));
// A refusal raised while the clerk types (a grid cell or line being left): the keys typed until
// the box has the keyboard reach the controls they were typed into, the later ones the box.
void showRefusal(QWidget* parent, const QString& text);
void showWarning(QWidget* parent, const QString& text, const QString& caption = QStringLiteral("提示"));
void showError(QWidget* parent, const QString& text, const QString& caption = QStringLiteral("错误"));
// A message with a details area under it, for what the clerk may pass on to support.
void showWithDetails(QWidget* parent, Message::Kind kind, const QString& text, const QString& details,
                     const QString& caption);
// Yes/No; true for Yes.
bool askYesNo(QWidget* parent, const QString& text, const QString& caption = QStringLiteral("询问"));
// OK/Cancel with the information icon; true for OK.
bool askOkCancel(QWidget* parent, const QString& text, const QString& caption = QStringLiteral("提示"));
FileAnswer chooseFile(QWidget* parent, const FileRequest& request);
// A line of text (the grids' find prompt "查找"); nothing when cancelled.
std::optional<QString> askText(QWidget* parent, const QString& label, const QString& caption);

// Records every message and answers from scripts: questions from a queue (Yes once the queue is
// empty), file dialogs from a queue (cancel once it is empty).
class ScriptedAnswerer : public MessageAnswerer {
public:
    ScriptedAnswerer();
    ~ScriptedAnswerer() override;
    void inform(QWidget* parent, const Message& message) override;
    bool ask(QWidget* parent, const Message& question) override;
    FileAnswer chooseFile(QWidget* parent, const FileRequest& request) override;
    std::optional<QString> askText(QWidget* parent, const Message& prompt) override;

    QList<Message> messages;
    // Text prompts are answered from this queue (cancelled once it is empty) and kept apart.
    QList<std::optional<QString>> typed;
    QList<Message> prompts;
    QList<bool> answers;
    QList<FileAnswer> files;
    QList<FileRequest> fileRequests;

    QStringList texts() const;
    QString lastText() const;
    void clear();
};

} // namespace plat
