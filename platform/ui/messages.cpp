#include "messages.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QEventLoop>
#include <QDateTime>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QGridLayout>
#include <QHeaderView>
#include <QTreeView>
#include <QHBoxLayout>
#include <QLabel>
#include <QInputDialog>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

namespace plat {
namespace {
MessageAnswerer*& current()
{
    static MessageAnswerer* answerer = nullptr;
    return answerer;
}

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

// The message box's own details button speaks English: this box shows the details at once.
void showDetailedBox(QWidget* parent, const Message& m)
{
    QDialog box(parent);
    box.setWindowTitle(m.caption);
    auto* icon = new QLabel(&box);
    const QStyle::StandardPixmap pixmap = m.kind == Message::Error     ? QStyle::SP_MessageBoxCritical
                                          : m.kind == Message::Warning ? QStyle::SP_MessageBoxWarning
                                                                       : QStyle::SP_MessageBoxInformation;
    icon->setPixmap(box.style()->standardIcon(pixmap).pixmap(32, 32));
    auto* text = new QLabel(m.text, &box);
    text->setWordWrap(true);
    auto* top = new QHBoxLayout;
    top->addWidget(icon, 0, Qt::AlignTop);
    top->addWidget(text, 1);
    auto* detailsLabel = new QLabel(QStringLiteral("详细信息（请告知技术支持）："), &box);
    auto* details = new QPlainTextEdit(m.details, &box);
    details->setReadOnly(true);
    details->setMaximumHeight(90);
    auto* buttons = new QDialogButtonBox(&box);
    QPushButton* ok = buttons->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole);
    ok->setDefault(true);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &box, &QDialog::accept);
    auto* layout = new QVBoxLayout(&box);
    layout->addLayout(top);
    layout->addWidget(detailsLabel);
    layout->addWidget(details);
    layout->addWidget(buttons);
    box.resize(480, box.sizeHint().height());
    box.exec();
}

// The file list of the file dialogs names file types and days in the system locale's English:
// here they read as the rest of the program does.
class ChineseFileList : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex& index, int role) const override
    {
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        if (role != Qt::DisplayRole || !files || index.column() < SizeColumn || index.column() > DayColumn)
            return QIdentityProxyModel::data(index, role);
        const QFileInfo info = files->fileInfo(mapToSource(index));
        if (index.column() == DayColumn)
            return info.lastModified().toString(DayFormat);
        if (index.column() == SizeColumn)
            return info.isDir() ? QString() : sizeText(info.size());
        if (info.isDir())
            return QStringLiteral("文件夹");
        return info.suffix().isEmpty() ? QStringLiteral("文件") : info.suffix() + QStringLiteral(" 文件");
    }

    // The day column as wide as its text.
    static void fitDays(QFileDialog& dialog)
    {
        if (auto* list = dialog.findChild<QTreeView*>(QStringLiteral("treeView")))
            list->header()->resizeSection(DayColumn, list->fontMetrics().horizontalAdvance(QStringLiteral("2026-12-31 23:59")) + 24);
    }

private:
    static QString sizeText(qint64 bytes)
    {
        if (bytes < 1024)
            return QStringLiteral("%1 字节").arg(bytes);
        static const char* const units[] = {"KB", "MB", "GB", "TB"};
        double size = bytes / 1024.0;
        int unit = 0;
        for (; size >= 1024 && unit < 3; ++unit)
            size /= 1024;
        return QString::number(size, 'f', 1) + QLatin1Char(' ') + QLatin1String(units[unit]);
    }

    static constexpr int SizeColumn = 1;
    static constexpr int TypeColumn = 2;
    static constexpr int DayColumn = 3;
    static constexpr QStringView DayFormat = u"yyyy-MM-dd HH:mm";
};

// A box with a short text is narrower than its title bar needs: it takes the room of its caption
// and the title bar's buttons. QMessageBox sizes itself, so the room is a spacer in its layout.
void keepCaptionWhole(QMessageBox& box)
{
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (!grid)
        return;
    QFont titleFont = box.font();
    titleFont.setBold(true);
    const int width = QFontMetrics(titleFont).horizontalAdvance(box.windowTitle()) + 160;
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
                  grid->columnCount());
}

// Shuts the program's other windows off from input while a box is up, as a modal box does: the
// mouse at once, the keys once the box has the keyboard. A modal box blocks the window under it at
// once, and the keys the window system still sends there until the box is active (keys typed in
// one burst) are dropped; here they reach the controls they were typed into.
class InputGate : public QObject {
public:
    explicit InputGate(QWidget* box) : m_box(box) { qApp->installEventFilter(this); }
    ~InputGate() override { qApp->removeEventFilter(this); }

    // A box that has not been given the keyboard by now (a window system that ignored the
    // request) shuts the other windows off all the same, and asks for the keyboard again.
    void shutAfterAWhile()
    {
        QTimer::singleShot(300, this, [this] {
            m_shut = true;
            if (!m_box->isActiveWindow())
                m_box->activateWindow();
        });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_box && event->type() == QEvent::WindowActivate)
            m_shut = true;
        if (!isInput(event))
            return false;
        // Keys typed in one burst before the box has the keyboard reach their controls; a click
        // behind the box does nothing from the moment it is up.
        if (!m_shut && isKey(event))
            return false;
        bool elsewhere = false;
        if (auto* w = qobject_cast<QWidget*>(watched))
            elsewhere = w->window() != m_box;
        else if (auto* w = qobject_cast<QWindow*>(watched))
            elsewhere = w != m_box->windowHandle();
        // The keyboard is the box's while it is up, even where the window system left it with
        // the window behind: a key meant for that window answers the box (Enter closes it).
        if (elsewhere && event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            QKeyEvent copy(key->type(), key->key(), key->modifiers(), key->text(), key->isAutoRepeat(), key->count());
            QWidget* target = m_box->focusWidget() ? m_box->focusWidget() : m_box;
            QCoreApplication::sendEvent(target, &copy);
            if (m_box->isVisible() && !m_box->isActiveWindow())
                m_box->activateWindow();
        }
        return elsewhere;
    }

private:
    static bool isKey(const QEvent* event)
    {
        return event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease
            || event->type() == QEvent::ShortcutOverride;
    }

    // What the clerk does to a window: keys, the mouse, and its title bar's close.
    static bool isInput(const QEvent* event)
    {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
            return true;
        case QEvent::Close:
            return event->spontaneous();
        default:
            return false;
        }
    }

    QWidget* m_box;
    bool m_shut = false;
};

void inform(QWidget* parent, const Message& m)
{
    if (current()) {
        current()->inform(parent, m);
        return;
    }
    if (!m.details.isEmpty()) {
        showDetailedBox(parent, m);
        return;
    }
    QMessageBox box(iconOf(m.kind), m.caption, m.text, QMessageBox::NoButton, parent);
    box.addButton(QStringLiteral("确定"), QMessageBox::AcceptRole);
    keepCaptionWhole(box);
    box.exec();
}

void inform(QWidget* parent, Message::Kind kind, const QString& text, const QString& caption)
{
    inform(parent, Message{kind, caption, text, {}});
}

struct Choice {
    QString text;
    QMessageBox::ButtonRole role;
};

// A question with two answers: true when the first was chosen.
bool askBetween(QWidget* parent, const QString& text, const QString& caption, QMessageBox::Icon icon,
                const Choice& yes, const Choice& no)
{
    const Message m{Message::Question, caption, text, {}};
    if (current())
        return current()->ask(parent, m);
    QMessageBox box(icon, caption, text, QMessageBox::NoButton, parent);
    QPushButton* chosen = box.addButton(yes.text, yes.role);
    box.addButton(no.text, no.role);
    keepCaptionWhole(box);
    box.exec();
    return box.clickedButton() == chosen;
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

void showRefusal(QWidget* parent, const QString& text)
{
    const Message m{Message::Information, QStringLiteral("提示"), text, {}};
    if (current()) {
        current()->inform(parent, m);
        return;
    }
    const QPointer<QWidget> typedInto = QApplication::focusWidget();
    const QPointer<QWidget> owner = parent ? parent->window() : nullptr;
    {
        QMessageBox box(QMessageBox::Information, m.caption, m.text, QMessageBox::NoButton, parent);
        box.addButton(QStringLiteral("确定"), QMessageBox::AcceptRole);
        keepCaptionWhole(box);
        box.setWindowModality(Qt::NonModal);
        InputGate gate(&box);
        QEventLoop loop;
        QObject::connect(&box, &QDialog::finished, &loop, &QEventLoop::quit);
        box.show();
        // A box that is not modal is not given the keyboard by itself.
        box.raise();
        box.activateWindow();
        gate.shutAfterAWhile();
        loop.exec(QEventLoop::DialogExec);
    }
    // The keyboard goes back to the window under the box, into the control it was typed into
    // where that is still there; the caller puts it into the refused place.
    if (!owner || !owner->isVisible())
        return;
    owner->activateWindow();
    if (typedInto && typedInto->isVisible() && typedInto->window() == owner)
        typedInto->setFocus(Qt::OtherFocusReason);
}

void showWarning(QWidget* parent, const QString& text, const QString& caption)
{
    inform(parent, Message::Warning, text, caption);
}

void showError(QWidget* parent, const QString& text, const QString& caption)
{
    inform(parent, Message::Error, text, caption);
}

void showWithDetails(QWidget* parent, Message::Kind kind, const QString& text, const QString& details,
                     const QString& caption)
{
    inform(parent, Message{kind, caption, text, details});
}

bool askYesNo(QWidget* parent, const QString& text, const QString& caption)
{
    return askBetween(parent, text, caption, QMessageBox::Question, {QStringLiteral("是"), QMessageBox::YesRole},
                      {QStringLiteral("否"), QMessageBox::NoRole});
}

bool askOkCancel(QWidget* parent, const QString& text, const QString& caption)
{
    return askBetween(parent, text, caption, QMessageBox::Information,
                      {QStringLiteral("确定"), QMessageBox::AcceptRole}, {QStringLiteral("取消"), QMessageBox::RejectRole});
}

FileAnswer chooseFile(QWidget* parent, const FileRequest& request)
{
    if (current())
        return current()->chooseFile(parent, request);
    QFileDialog dialog(parent, request.caption, request.directory);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setProxyModel(new ChineseFileList(&dialog));
    ChineseFileList::fitDays(dialog);
    dialog.setAcceptMode(request.kind == FileRequest::Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(request.kind == FileRequest::Save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setNameFilters(request.filters);
    if (!request.defaultSuffix.isEmpty())
        dialog.setDefaultSuffix(request.defaultSuffix);
    if (!request.confirmOverwrite)
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
    FileAnswer answer;
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return answer;
    answer.path = dialog.selectedFiles().constFirst();
    answer.filterIndex = std::max(0, int(request.filters.indexOf(dialog.selectedNameFilter())));
    return answer;
}

std::optional<QString> askText(QWidget* parent, const QString& label, const QString& caption)
{
    if (current())
        return current()->askText(parent, Message{Message::Question, caption, label});
    bool ok = false;
    const QString text = QInputDialog::getText(parent, caption, label, QLineEdit::Normal, {}, &ok);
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
