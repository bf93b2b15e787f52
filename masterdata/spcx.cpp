// 配件信息管理: lets the clerk search the parts catalogue by name or model, add, change, delete, export and import parts.
#include "spcx.h"

#include "dbware.h"
#include "wheelrows.h"
#include "xgsp.h"
#include "xzsp.h"

#include <QComboBox>
#include <QLineEdit>

using namespace Qt::StringLiterals;
using forms::column;

forms::ListWindowConfig TFormspcx::layout()
{
    forms::ListWindowConfig s;
    s.caption = u"配件信息管理"_s;
    s.dataset = &Tdbhouse::qspcx;
    s.gridName = u"DBGrid1"_s;
    s.columns = {
        column(u"商品名称"_s, u"spmc"_s, plat::ContentKind::Name),
        column(u"规格型号"_s, u"xhgg"_s),
        column(u"单位"_s, u"dw"_s),
        column(u"价格"_s, u"dj"_s, plat::ContentKind::Price),
    };
    s.searchLabel = u"商品名称或规格"_s;
    // A part is listed when either its name or its model matches. Both parameters appear in
    // searchParams so that each one is bound.
    s.searchHead = u"select * from jf_spmcbd where spmc like :spmc or xhgg like :xhgg order by spmc "_s;
    s.searchParams = {u"spmc"_s, u"xhgg"_s};
    s.searchInIni = true;
    s.showsCount = true;
    s.buttons = forms::ListButtons::skin();
    // The dialog's four boxes are emptied first and reset() runs after that. The dialog is
    // returned without being shown.
    s.newDialog = [](QWidget* owner) {
        auto* dialog = new TFormxzsp(owner);
        for (const char* box : {"Edit1", "Edit2", "Edit3", "Edit4"})
            dialog->edit(QString::fromLatin1(box))->clear();
        dialog->reset();
        return dialog;
    };
    // The name and model copied here are read-only in TFormxgsp, and its save uses them as the
    // where clause. This means they pick the rows that are updated. Edit4 is the hidden points
    // box, and that save writes jf as 0 whatever it holds.
    s.modifyDialog = [](QWidget* owner, const plat::Dataset& row) {
        auto* dialog = new TFormxgsp(owner);
        dialog->edit(u"Edit1"_s)->setText(row.text(u"spmc"_s));
        dialog->edit(u"Edit2"_s)->setText(row.text(u"xhgg"_s));
        dialog->edit(u"Edit3"_s)->setText(row.text(u"dj"_s));
        // The unit box is an editable combo, so setting its edit text shows a unit even when that
        // unit is not among its items.
        dialog->unitBox()->setEditText(row.text(u"dw"_s));
        dialog->edit(u"Edit4"_s)->setText(u"0"_s);
        return dialog;
    };
    s.deleteQuestion = u"您确定要删除选中的记录吗？"_s;
    s.deleteSql = u"delete from jf_spmcbd where iid= :iid "_s;
    s.importDialog = u"TFormdrpjxx"_s;
    return s;
}

TFormspcx::TFormspcx(QWidget* parent) : md::CornerListWindow(layout(), parent)
{
    // The mover is parented to this window, so it lives as long as the window and works on the
    // grid the base class built.
    new forms::WheelRowMover(grid(), this);
}
