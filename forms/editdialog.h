#pragma once
#include "dbware.h"
#include "entrydialog.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace plat {
class Dataset;
}

namespace forms {

// One box of an edit dialog: its label, component name, the column it stores (and the column of
// its pinyin code, where the table has one), its kind and where its list comes from. The save
// binds each column's parameter (named like the column) from its box; the first box holds the key.
struct EditBox {
    enum Kind {
        Line,     // a plain text box
        FreeList, // free text with a list of values (editable combo box)
        PickList  // pick-only list
    };
    QString label;
    QString name;
    QString column;
    QString pinyinColumn;
    Kind kind = Line;
    QStringList items;   // fixed list items
    QString listSql;     // the reset fills the list from this statement (one column, in its order)
    bool hidden = false;
    QString whenEmpty;   // the save puts this text into the box when it is empty

    static EditBox line(const QString& label, const QString& name, const QString& column)
    {
        return make(label, name, column, Line);
    }
    static EditBox freeList(const QString& label, const QString& name, const QString& column, const QString& listSql,
                            const QStringList& items = {})
    {
        EditBox b = make(label, name, column, FreeList);
        b.listSql = listSql;
        b.items = items;
        return b;
    }
    static EditBox make(const QString& label, const QString& name, const QString& column, Kind kind)
    {
        EditBox b;
        b.label = label;
        b.name = name;
        b.column = column;
        b.kind = kind;
        return b;
    }
    // The box whose pinyin code the save stores into this column too.
    EditBox withPinyin(const QString& codeColumn) const
    {
        EditBox b = *this;
        b.pinyinColumn = codeColumn;
        return b;
    }
};

// How a save treats a name that is already stored.
enum class SaveKind {
    ReplaceByKey,  // count, delete the stored row, insert: a modification; a new name is a new entry
    InsertOnly,    // a stored name is refused with "存在相同记录！"
    SilentReplace  // delete and insert without asking or telling
};

// Everything that tells one reference table's edit dialog from another.
struct EditDialogConfig {
    QString caption;
    QList<EditBox> boxes; // the first box holds the key
    QString saveButton;
    QString returnButton;
    SaveKind kind = SaveKind::ReplaceByKey;
    bool hasReset = false; // the hidden button ini
    QString emptyKeyMessage;
    QString countSql;
    QString deleteSql;
    QString insertSql;             // binds every box's column (and pinyin column) and the fixed values
    QList<QPair<QString, QString>> fixedValues; // parameter, text: values the boxes do not hold
    QString newMessage;    // after a new entry (ReplaceByKey)
    QString modifyMessage; // after a replaced row (ReplaceByKey)
    // The list refreshed after a save: the data-module dataset, and either its own statement run
    // again (refreshSql empty) or this statement.
    DatasetMember listDataset = nullptr;
    QString refreshSql;
    bool refreshErrorsIgnored = false;
    bool refreshMovesToLast = false;
};

// The edit dialog of a reference table: the clerk types a row and saves it; the save keeps the
// name unique by replacing or refusing, and refreshes the list behind the dialog.
class ReferenceEditDialog : public EntryDialog {
    Q_OBJECT
public:
    ReferenceEditDialog(const EditDialogConfig& config, QWidget* owner);

    const EditDialogConfig& config() const { return m_config; }
    // The hidden button ini: empties the boxes and fills the lists from the stored values.
    void reset();
    // The save button's handler.
    void save();
    // 修改 of the list: each box takes the text of its column in the row.
    void copyRow(const plat::Dataset& row);

    QString boxText(const QString& name) const;
    // For a pick-only list: selects the item equal to the text, or none.
    void setBoxText(const QString& name, const QString& text);

private:
    enum class Outcome { Refused, NewEntry, Replaced };
    Outcome write();
    void bindKey(plat::Dataset& ds) const;
    void bindRow(plat::Dataset& ds) const;
    void refreshList();

    EditDialogConfig m_config;
    QWidget* m_keyBox = nullptr;
};

// 修改 of a reference list: the dialog after its reset, with the current row copied in.
template <class Dialog>
std::function<QDialog*(QWidget*, const plat::Dataset&)> modifyCopying()
{
    return [](QWidget* owner, const plat::Dataset& row) {
        auto* dialog = new Dialog(owner);
        dialog->reset();
        dialog->copyRow(row);
        return dialog;
    };
}

} // namespace forms
