/*
 * Builds the edit dialog of a reference table from an EditDialogConfig and saves its row. The
 * constructor makes one labelled box per EditBox, in order, and remembers the first as the key
 * box. save checks the key, fills defaults and runs write inside a transaction through
 * retryOnDuplicateKey. It then refreshes the list dataset and either closes or empties the dialog,
 * depending on the SaveKind. Boxes are found again by object name through edit and combo, so each
 * box name must be unique within the dialog.
 */
#include "editdialog.h"

#include "checks.h"
#include "dbware.h"
#include "guard.h"
#include "pinyin.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace forms {

ReferenceEditDialog::ReferenceEditDialog(const EditDialogConfig& config, QWidget* owner) : EntryDialog(owner), m_config(config)
{
    setWindowTitle(config.caption);
    auto* form = new QFormLayout;
    for (const EditBox& box : config.boxes) {
        QWidget* w = nullptr;
        if (box.kind == EditBox::Line) {
            w = new QLineEdit(this);
        } else {
            auto* c = new QComboBox(this);
            c->setEditable(box.kind == EditBox::FreeList);
            c->setInsertPolicy(QComboBox::NoInsert); // the list holds stored values only
            c->addItems(box.items);
            // No item is selected at first, so an untouched pick list reads as empty text.
            c->setCurrentIndex(-1);
            c->setMinimumWidth(220);
            w = c;
        }
        w->setObjectName(box.name);
        w->setMinimumWidth(260);
        auto* label = new QLabel(box.label, this);
        form->addRow(label, w);
        if (box.hidden) {
            label->hide();
            w->hide();
        }
        // The key box is the first box, the same one that bindKey and save take through
        // boxes.first().
        if (!m_keyBox)
            m_keyBox = w;
    }

    QPushButton* saveButton = makeButton(config.saveButton, QStringLiteral("保存"));
    QPushButton* returnButton = makeButton(config.returnButton, QStringLiteral("返回"));
    if (config.hasReset) {
        QPushButton* ini = makeButton(QStringLiteral("ini"), QStringLiteral("ini"));
        ini->hide();
        // The button stays hidden. The reset it triggers runs inside the same guard as the save.
        connect(ini, &QPushButton::clicked, this, [this] { plat::guarded(this, [this] { reset(); }); });
    }
    connect(saveButton, &QPushButton::clicked, this, [this] { plat::guarded(this, [this] { save(); }); });
    // Return closes the dialog without saving anything.
    connect(returnButton, &QPushButton::clicked, this, &QDialog::close);
    finishLayout(form, {saveButton, returnButton});
}

QString ReferenceEditDialog::boxText(const QString& name) const
{
    // Line edits are tried before combos. A name matching neither gives empty text, so a misnamed
    // box binds an empty parameter instead of failing.
    if (QLineEdit* e = edit(name))
        return e->text();
    if (QComboBox* c = combo(name))
        return c->currentText();
    return {};
}

void ReferenceEditDialog::setBoxText(const QString& name, const QString& text)
{
    if (QLineEdit* e = edit(name)) {
        e->setText(text);
    } else if (QComboBox* c = combo(name)) {
        // An editable combo takes any text. A pick-only combo selects the exact match, or no item
        // when findText returns -1.
        if (c->isEditable())
            c->setCurrentText(text);
        else
            c->setCurrentIndex(c->findText(text, Qt::MatchExactly));
    }
}

void ReferenceEditDialog::reset()
{
    for (const EditBox& box : m_config.boxes) {
        if (box.kind == EditBox::Line) {
            // A line box is found with edit, so its name must belong to a QLineEdit.
            edit(box.name)->clear();
            continue;
        }
        QComboBox* c = combo(box.name);
        // The lists are refilled from the database on every reset, so values saved since then
        // appear. Boxes without listSql keep their fixed items.
        if (!box.listSql.isEmpty())
            fillStoredValues(c, box.listSql);
        c->setCurrentIndex(-1);
        // An editable combo also has its edit text emptied explicitly.
        if (c->isEditable())
            c->setEditText(QString());
    }
}

void ReferenceEditDialog::bindKey(plat::Dataset& ds) const
{
    // The key parameter is named like the first box's column and takes that box's current text.
    const EditBox& key = m_config.boxes.first();
    ds.setText(key.column, boxText(key.name));
}

void ReferenceEditDialog::bindRow(plat::Dataset& ds) const
{
    for (const EditBox& box : m_config.boxes) {
        ds.setText(box.column, boxText(box.name));
        // The pinyin initials are computed from the same box text, so the code column always
        // matches the name being saved.
        if (!box.pinyinColumn.isEmpty())
            ds.setText(box.pinyinColumn, plat::PinyinInitials(boxText(box.name)));
    }
    // Fixed values are bound after the boxes, so one that shares a box column's parameter name
    // overrides that box's text.
    for (const auto& [param, value] : m_config.fixedValues)
        ds.setText(param, value);
}

void ReferenceEditDialog::copyRow(const plat::Dataset& row)
{
    for (const EditBox& box : m_config.boxes)
        setBoxText(box.name, row.text(box.column));
}

ReferenceEditDialog::Outcome ReferenceEditDialog::write()
{
    // These are shared data-module datasets; qcx is closed before and after use because other code
    // reuses it.
    plat::Dataset& qcx = *dbhouse->qcx;
    plat::Dataset& qup = *dbhouse->qup;
    plat::Dataset& qins = *dbhouse->qins;
    // The count, the delete of the stored row and the insert stand or fall together: a refused
    // insert never loses the row it was to replace.
    plat::Transaction transaction(dbhouse->adoacccon);
    bool stored = false;
    if (!m_config.countSql.isEmpty()) {
        qcx.close();
        qcx.setSql(m_config.countSql);
        bindKey(qcx);
        qcx.open();
        // A nonzero count means the key is already stored. Without countSql, stored stays false.
        stored = qcx.asInteger(QStringLiteral("expr1001")) != 0;
        qcx.close();
    }
    if (stored && m_config.kind == SaveKind::InsertOnly)
        return Outcome::Refused; // told after the transaction has ended
    // SilentReplace deletes whether or not anything was counted, while ReplaceByKey deletes only a
    // stored key. For example, ReplaceByKey with a count of 1 deletes, inserts and reports
    // Replaced.
    if (m_config.kind == SaveKind::SilentReplace || (stored && m_config.kind == SaveKind::ReplaceByKey)) {
        qup.setSql(m_config.deleteSql);
        bindKey(qup);
        qup.execSql();
    }
    qins.setSql(m_config.insertSql);
    bindRow(qins);
    qins.execSql();
    // The commit comes only after the insert has run, so an exception from the count, delete or
    // insert leaves nothing committed.
    transaction.commit();
    // SilentReplace without countSql always reports NewEntry.
    return stored ? Outcome::Replaced : Outcome::NewEntry;
}

void ReferenceEditDialog::refreshList()
{
    // listDataset is a pointer to a member of dbhouse; when none is configured, nothing is
    // refreshed.
    plat::Dataset* list = m_config.listDataset ? dbhouse->*m_config.listDataset : nullptr;
    if (!list)
        return;
    auto run = [&] {
        if (!m_config.refreshSql.isEmpty()) {
            list->close();
            list->setSql(m_config.refreshSql);
            list->open();
        } else {
            list->refresh();
        }
        // The dataset moves to the last row only when it is open.
        if (m_config.refreshMovesToLast && list->active())
            list->last();
    };
    // Without the ignore flag, refresh errors reach the guard that wraps save.
    if (!m_config.refreshErrorsIgnored) {
        run();
        return;
    }
    try {
        run();
    } catch (const plat::DbError&) {
        // This refresh serves only the materials list, which may not be open at all.
    }
}

void ReferenceEditDialog::save()
{
    const EditBox& key = m_config.boxes.first();
    // An empty key stops the save before any default text is written into the boxes.
    if (!requireText(m_keyBox, m_config.emptyKeyMessage))
        return;
    if (refuseOverlongName(m_keyBox, key.label, boxText(key.name)))
        return;
    // The defaults go into the boxes themselves, so the clerk sees them and bindRow binds them.
    for (const EditBox& box : m_config.boxes)
        if (!box.whenEmpty.isEmpty() && boxText(box.name).isEmpty())
            setBoxText(box.name, box.whenEmpty);

    // Each call of write opens its own transaction and counts afresh.
    const Outcome outcome = plat::retryOnDuplicateKey([this] { return write(); });
    if (outcome == Outcome::Refused) {
        plat::showInfo(this, QStringLiteral("存在相同记录！"));
        return;
    }
    // The list is refreshed only after a save that was not refused.
    refreshList();

    switch (m_config.kind) {
    case SaveKind::ReplaceByKey:
        // A modification closes the dialog. A new entry empties the boxes for the next one.
        if (outcome == Outcome::Replaced) {
            plat::showInfo(this, m_config.modifyMessage);
            close();
        } else {
            reset();
            focusFirstBox();
            plat::showInfo(this, m_config.newMessage);
        }
        break;
    case SaveKind::InsertOnly:
    case SaveKind::SilentReplace:
        // Only the key box is emptied, and other boxes keep their text. The key box must be a line
        // edit, because edit is used here.
        edit(key.name)->clear();
        focusFirstBox();
        break;
    }
}

} // namespace forms
