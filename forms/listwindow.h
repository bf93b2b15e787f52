#pragma once
#include "childwindow.h"
#include "dialogfactory.h"
#include "listgrid.h"

#include <QList>
#include <QPair>
#include <QString>

#include <functional>

class QBoxLayout;
class QDialog;
class QLineEdit;
class QPushButton;

namespace md {

// A read-only grid column: its title and field, hidden when not visible.
inline plat::GridColumn column(const QString& caption, const QString& field, bool visible = true, int width = 120)
{
    plat::GridColumn c;
    c.caption = caption;
    c.field = field;
    c.visible = visible;
    c.width = width;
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
    QString dataset;                  // the data-module dataset shown
    QString gridName = QStringLiteral("dbgrid1");
    QList<plat::GridColumn> columns;
    // The search: the label and box of the name, the statement's head, its parameters (each
    // "%" + the box's text + "%"), and its tail.
    QString searchLabel;
    QString searchHead;
    QStringList searchParams;
    QString searchTail;
    // A second box ("联系电话" Edit2): when it is not empty, this condition joins the statement
    // with its own contains parameter.
    QString phoneLabel;
    QString phoneCondition;
    QString phoneParam;
    bool searchInIni = false;          // the hidden ini button holds the search
    bool emptiesSearchBoxWhenShown = false;
    bool showsCount = false;           // the status bar sb1 with "总记录数：" and the count
    ListButtons buttons;
    // 新增: the dialog, ready to show. 修改: the dialog with the current row copied in; none: no
    // modify button.
    DialogFactory newDialog;
    std::function<QDialog*(QWidget* owner, const plat::Dataset& row)> modifyDialog;
    QString deleteQuestion;
    QString deleteSql;
    bool searchesAfterDelete = false;  // otherwise the dataset is reopened
    QString importDialog;              // the class of the import dialog; empty: no import
    bool importHidden = false;
    // The parts and employee lists: a plain grid (no title sorting, no row numbers), placed at
    // the frame's corner in their own size, their search held by the hidden BitBtn1 and begun
    // by the text (the employee's contact matching whole), their dataset left open on close.
    bool plainGrid = false;
    bool placedAtCorner = false;
    QString searchButtonHolder = QStringLiteral("ini");
    bool prefixSearch = false;
    bool exactPhone = false;
    bool keepsDatasetOpen = false;
    bool wheelMovesRows = false;
    bool exportsThroughExcelWriter = false;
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

// 修改: the dialog after its reset, with these fields of the current row copied as text into
// these boxes.
template <class Dialog>
std::function<QDialog*(QWidget*, const plat::Dataset&)> modifyCopying(QList<QPair<QString, QString>> copies)
{
    return [copies](QWidget* owner, const plat::Dataset& row) {
        auto* dialog = new Dialog(owner);
        dialog->reset();
        for (const auto& [field, box] : copies)
            dialog->setBoxText(box, row.text(field));
        return dialog;
    };
}

// A list of reference rows that the clerk searches by name (or pinyin code), adds to, changes,
// deletes from and exports.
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

    // Windows with more search boxes than the name (the card record lists) build their own
    // search and delete.
    virtual void search();
    void addNew();
    void modify();
    virtual void remove();
    void exportRows();
    void openImport();

protected:
    // The row of the search box and buttons, for windows that add boxes to it.
    QBoxLayout* searchRow() const { return m_searchRow; }
    void firstShow() override;
    void closeDatasets() override;

private:
    bool hasRows() const { return m_dataset->active() && !m_dataset->isEmpty(); }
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

} // namespace md
