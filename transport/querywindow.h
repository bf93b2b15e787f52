#pragma once
#include "childwindow.h"
#include "listgrid.h"
#include "querysupport.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>
#include <utility>

class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QVBoxLayout;

// The read-only query windows of the stored documents: a group "查询条件" with text filters and
// a date range (the last 90 days when the window opens), 查询 / 导出Excel / 返回, the list grid
// and a status bar whose odd panels carry the totals.
class QueryWindow : public plat::ChildWindow {
    Q_OBJECT
public:
    QueryWindow(const QString& caption, const QString& dateLabel, QWidget* parent = nullptr);

    plat::ListGrid* grid() const { return m_grid; }
    QLineEdit* box(const QString& name) const;
    QString totalText(int panel) const; // the text of status bar panel 1 or 3
    virtual void search() = 0;          // 查询

protected:
    // The conditions of the filled filter boxes, the same for the list and its total.
    using Filters = forms::Filters;
    QLineEdit* addTextFilter(const QString& label, const QString& name);
    // The date range boxes Edit2 and Edit3 after the filters added so far.
    void addDateRange();
    void setGrid(plat::Dataset* dataset, const QList<plat::GridColumn>& columns);
    // The status bar with these labels on its even panels, each followed by its total's panel
    // holding the kind (money, a quantity).
    void setTotals(const QList<std::pair<QString, plat::ContentKind>>& labels);
    void setTotal(int panel, const QVariant& sum);
    // " and <field> like :<param> " with "%" + text + "%" for a filled box.
    void addContains(Filters& f, const QString& box, const QString& field) const;
    // The date conditions; nothing (after telling the clerk) when a filled box holds no date.
    std::optional<Filters> dateFilters(const QString& field = QStringLiteral("drq"));
    QVBoxLayout* body() const { return m_body; }
    void firstShow() override;
    void closeDatasets() override;

private:
    QString m_dateLabel;
    QGroupBox* m_group;
    QHBoxLayout* m_filters;
    QVBoxLayout* m_groupLayout = nullptr;
    int m_filterCount = 0;
    QVBoxLayout* m_body;
    plat::ListGrid* m_grid = nullptr;
    QList<QLabel*> m_panels;
};

// Repairs per plate and repair shop, with the total of their amounts.
class TFormclwxcx : public QueryWindow {
    Q_OBJECT
public:
    explicit TFormclwxcx(QWidget* parent = nullptr);
    void search() override;
};

// Repair parts per plate and supplier, with the total of their amounts.
class TFormclwxcxgys : public QueryWindow {
    Q_OBJECT
public:
    explicit TFormclwxcxgys(QWidget* parent = nullptr);
    void search() override;
};

// The returns of external fleet dispatches with their freight and tonnage totals, and the goods
// of the return clicked.
class TFormwdhcmx : public QueryWindow {
    Q_OBJECT
public:
    explicit TFormwdhcmx(QWidget* parent = nullptr);
    void search() override;
    void showGoods(); // the goods of the current return

private:
    plat::ListGrid* m_goods = nullptr;
};
