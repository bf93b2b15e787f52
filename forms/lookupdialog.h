#pragma once
#include "dbware.h"
#include "dialogfactory.h"
#include "entrydialog.h"
#include "listgrid.h"

#include <QSize>

class QLineEdit;
class QPushButton;

namespace forms {

// A lookup grid column: read-only, title centred; numbers read as their content kind says.
inline plat::GridColumn lookupColumn(const QString& caption, const QString& field, int width = 160,
                                     plat::ContentKind content = plat::ContentKind::Text)
{
    plat::GridColumn c;
    c.caption = caption;
    c.field = field;
    c.width = width;
    c.content = content;
    return c;
}

// Everything that tells one lookup dialog from another.
struct LookupConfig {
    QString caption;
    QString label;                 // what to type into the search box
    DatasetMember dataset = nullptr; // where its rows are, unless the caller passes its own
    QString searchSql;             // the own search (查询), also the callers' search
    QStringList searchParams;      // each "%" + the typed text + "%"
    QList<plat::GridColumn> columns;
    bool focusInGrid = false;
    bool confirmNeedsRows = false; // double click and Enter confirm only with rows
    bool resizable = false;
    QSize size{640, 480};
    QString addButtonCaption;      // "新增地点" / "新增货物名称" (button BitBtn4)
    DialogFactory addDialog;
    bool vehicleButtons = false;   // 确定 BitBtn1, 取消 BitBtn2, 查询 BitBtn3

    // The own search with the typed text, into the dataset.
    void search(plat::Dataset& into, const QString& text) const;
};

// A modal pick window: shows the rows its caller found, lets the clerk search again and move
// through them, and closes with Confirmed when the clerk confirms the current row (Cancelled on
// cancel). The caller reads the confirmed row from the same dataset.
class LookupDialog : public EntryDialog {
    Q_OBJECT
public:
    static constexpr int Confirmed = forms::Confirmed;
    static constexpr int Cancelled = forms::Cancelled;

    // dataset: the one the caller filled; nullptr: the configuration's.
    LookupDialog(const LookupConfig& config, plat::Dataset* dataset, QWidget* owner);

    plat::Dataset& dataset() const { return *m_dataset; }
    plat::ListGrid* grid() const { return m_grid; }
    QLineEdit* searchBox() const { return m_search; }
    // 查询: the own search with the text of the search box, into the same dataset.
    void search();
    // The confirm button: closes with 6, also on an empty grid.
    void confirm() { done(Confirmed); }
    // Double click and Enter in the grid.
    void confirmFromGrid();
    // 新增地点 / 新增货物名称: the edit dialog, then the own search again.
    void addRecord();

protected:
    void showEvent(QShowEvent* event) override;

private:
    LookupConfig m_config;
    plat::Dataset* m_dataset;
    plat::ListGrid* m_grid = nullptr;
    QLineEdit* m_search = nullptr;
};

} // namespace forms
