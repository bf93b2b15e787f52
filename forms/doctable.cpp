/*
 * Builds every per-use column list of a document table from its one declaration: the batched-write
 * columns, the list grid columns, the line-buffer columns and the name lookups. The constructor
 * copies each column's name into its buffer entry's field, so declarations never repeat the name.
 * Lookups scan the declared list in order. column() throws std::logic_error for an undeclared
 * name, and grid() goes through it, so a list naming an undeclared column fails at once instead of
 * showing an empty column.
 */
#include "doctable.h"

#include "querysupport.h"

#include <stdexcept>

namespace forms {

// Fills only the display and editing parts of a buffer column; its field stays unset here and is
// filled by the DocTable constructor from the column's name.
plat::BufferColumn entry(const QString& caption, plat::ContentKind content, plat::BufferColumn::Editor editor,
                         QStringList items, int width, plat::BufferColumn::EnterAction enter)
{
    plat::BufferColumn c;
    c.caption = caption;
    c.content = content;
    c.editor = editor;
    c.items = std::move(items);
    c.width = width;
    c.enter = enter;
    return c;
}

DocTable::DocTable(const QString& table, QList<DocColumn> columns) : m_table(table), m_columns(std::move(columns))
{
    // The loop runs by reference so the stored entries themselves get the field, which
    // bufferColumns later copies out.
    for (DocColumn& c : m_columns)
        if (c.entry)
            c.entry->field = c.name;
}

const DocColumn& DocTable::column(const QString& name) const
{
    for (const DocColumn& c : m_columns)
        if (c.name == name)
            return c;
    throw std::logic_error("undeclared column " + name.toStdString() + " of " + m_table.toStdString());
}

bool DocTable::has(const QString& name) const
{
    for (const DocColumn& c : m_columns)
        if (c.name == name)
            return true;
    return false;
}

QStringList DocTable::names() const
{
    QStringList out;
    for (const DocColumn& c : m_columns)
        out << c.name;
    return out;
}

QList<plat::BatchColumn> DocTable::batchColumns() const
{
    QList<plat::BatchColumn> out;
    for (const DocColumn& c : m_columns)
        out.append({c.name, c.type});
    return out;
}

QList<Shown> DocTable::listed() const
{
    QList<Shown> out;
    for (const DocColumn& c : m_columns)
        if (c.listed)
            out << Shown(c.name);
    return out;
}

QList<plat::GridColumn> DocTable::grid(const QList<Shown>& shown, Sums sums) const
{
    QList<plat::GridColumn> out;
    for (const Shown& s : shown) {
        const DocColumn& c = column(s.name);
        // Shown("jyje") keeps the declared caption, while Shown("jyje", "金额") shows "金额" in this
        // list only.
        const QString caption = s.caption.isEmpty() ? c.caption : s.caption;
        // A column is summed only when it is declared summed and the caller asks for sums;
        // Sums::None gives the same columns with no sum footers.
        const bool sum = c.summed && sums == Sums::Shown;
        plat::GridColumn g;
        // A fixed width wins over the content kind. For example, width 80 with a sum gives
        // sumCol(caption, name, 80). Money without a width gives moneyCol when summed and
        // amountCol otherwise. Every other column is sized by its content kind.
        if (c.width > 0)
            g = sum ? sumCol(caption, c.name, c.width) : col(caption, c.name, c.width);
        else if (c.content == plat::ContentKind::Money)
            g = sum ? moneyCol(caption, c.name) : amountCol(caption, c.name);
        else
            g = kindCol(caption, c.name, c.content);
        // This runs after the column is made, so a footer text set in Shown takes the footer row
        // over any sum.
        if (!s.footerText.isEmpty()) {
            g.footer = plat::GridColumn::Footer::Text;
            g.footerText = s.footerText;
        }
        out << g;
    }
    return out;
}

QList<plat::BufferColumn> DocTable::bufferColumns() const
{
    QList<plat::BufferColumn> out;
    for (const DocColumn& c : m_columns)
        if (c.entry)
            out << *c.entry;
    return out;
}

} // namespace forms
