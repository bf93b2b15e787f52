#pragma once
#include "childwindow.h"
#include "dbware.h"
#include "dialogfactory.h"
#include "listgrid.h"

#include <QList>
#include <QString>

#include <functional>

class QBoxLayout;
class QDialog;
class QLineEdit;
class QPushButton;

namespace forms {

// A read-only grid column: its title and field, hidden when not visible.
inline plat::GridColumn column(const QString& caption, const QString& field, bool visible = true, int width = 0)
{
    plat::GridColumn c;
    c.caption = caption;
    c.field = field;
    c.visible = visible;
    c.width = width;
    return c;
}

// A read-only grid column as wide as what it holds.
inline plat::GridColumn column(const QString& caption, const QString& field, plat::ContentKind content)
{
    plat::GridColumn c = column(caption, field);
    c.content = content;
    return c;
}

// The component names of a list window's buttons; an empty name: the window has no such button.
struct ListButtons {
    QString search, add, modify, remove, exportXls, close, import;
    // Buttons BitBtn1..BitBtn7 (BitBtn1 查询, BitBtn2 新增, BitBtn3 修改, BitBtn6 删除, BitBtn4
    // 导出Excel, BitBtn5 返回, BitBtn7 导入数据).
    static ListButtons bitBtn();
    // Buttons spSkinButton1..7 (4 查询, 1 新增, 2 修改, 3 删除, 7 导出Excel, 6 返回, 5 导入数据).
    static ListButtons skin();
};

// Everything that tells one reference list window from another.
struct ListWindowConfig {
    QString caption;
    DatasetMember dataset = nullptr;  // the data-module dataset shown
    QString gridName = QStringLiteral("dbgrid1");
    QList<plat::GridColumn> columns;
    // The search: the label and box of the name, the statement's head, its parameters (each
    // "%" + the box's text + "%"), and its tail.
    QString searchLabel;
    plat::ContentKind searchContent = plat::ContentKind::Name; // what is typed into the box
    QString searchHead;
    QStringList searchParams;
    QString searchTail;
    // A second box ("联系电话" Edit2): when it is not empty, this condition joins the statement
    // with its own contains parameter.
    QString phoneLabel;
    QString phoneCondition;
    QString phoneParam;
    bool searchInIni = false;          // the hidden button "ini" holds the search
    bool emptiesSearchBoxWhenShown = false;
    bool showsCount = false;           // the status bar sb1 with "总记录数：" and the count
    ListButtons buttons;
    // 新增: the dialog, ready to show. 修改: the dialog with the current row copied in; none: no
    // modify button.
    DialogFactory newDialog;
    std::function<QDialog*(QWidget* owner, const plat::Dataset& row)> modifyDialog;
    // After 修改: empty, back to the row last clicked in any list (by iid); otherwise back to the
    // row 修改 opened, found by this key column (for rows that saving stores anew).
    QString modifyReturnKey;
    QString deleteQuestion;
    QString deleteSql;
    bool searchesAfterDelete = false;  // otherwise the dataset is reopened
    QString importDialog;              // the class of the import dialog; empty: no import
    bool importHidden = false;
    bool prefixSearch = false;         // the name begins with the typed text (otherwise contains it)
};

// 新增 of the replace-by-key dialogs: the dialog after its reset.
template <class Dialog>
DialogFactory newAfterReset()
{
    return [](QWidget* owner) {
        auto* dialog = new Dialog(owner);
        dialog->reset();
        return dialog;
    };
}

template <class Dialog>
DialogFactory newPlain()
{
    return [](QWidget* owner) { return new Dialog(owner); };
}

// A list of reference rows that the clerk searches by name (or pinyin code), adds to, changes,
// deletes from and exports. A window that differs overrides the hooks below: the search
// statement and its binding, the delete of the current row, the export.
class ReferenceListWindow : public plat::ChildWindow {
    Q_OBJECT
public:
    explicit ReferenceListWindow(const ListWindowConfig& config, QWidget* parent = nullptr);

    const ListWindowConfig& config() const { return m_config; }
    plat::Dataset& dataset() const { return *m_dataset; }
    plat::ListGrid* grid() const { return m_grid; }
    QLineEdit* searchBox() const { return m_search; }
    QPushButton* button(const QString& name) const;
    // The second panel of the status bar sb1: the count of the last search.
    QString countText() const;

    // 查询: the statement with its parameters, into the dataset; the count when shown.
    virtual void search();
    void addNew();
    void modify();
    // 删除: asks, deletes the current row, then searches again or reopens the list.
    void remove();
    virtual void exportRows();
    void openImport();

protected:
    // The search of the name box: the statement's head, the phone condition when that box is
    // filled, the tail.
    virtual QString searchStatement() const;
    // Each search parameter takes the name box's pattern, the phone parameter "%" + its text + "%".
    virtual void bindSearch(plat::Dataset& dataset) const;
    // Deletes the current row (by default the configured delete by iid), in one transaction.
    virtual void deleteCurrentRow();
    // The pattern of a typed text: "text%" when the search begins with it, else "%text%".
    QString searchPattern(const QString& text) const;
    QLineEdit* phoneBox() const { return m_phone; }
    // The row of the search box and buttons, for windows that add boxes to it.
    QBoxLayout* searchRow() const { return m_searchRow; }
    // Whether the list has a current row to act on.
    bool hasRows() const { return m_dataset->active() && !m_dataset->isEmpty(); }
    void firstShow() override;
    void closeDatasets() override;

private:
    QPushButton* addButton(class QLayout* row, const QString& name, const QString& caption,
                           std::function<void()> handler);

    ListWindowConfig m_config;
    plat::Dataset* m_dataset = nullptr;
    plat::ListGrid* m_grid = nullptr;
    QLineEdit* m_search = nullptr;
    QLineEdit* m_phone = nullptr;
    QBoxLayout* m_searchRow = nullptr;
    class QLabel* m_count = nullptr;
};

} // namespace forms
