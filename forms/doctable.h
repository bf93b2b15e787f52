#pragma once
#include "batchwrite.h"
#include "editbuffer.h"
#include "listgrid.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace forms {

// One stored column of a document's table: how it is stored, how the lists title and show it,
// and how the document's line buffer offers it to the clerk.
struct DocColumn {
    QString name;
    plat::BatchType type = plat::BatchType::Text;
    QString caption;                                     // the lists' title
    plat::ContentKind content = plat::ContentKind::Text; // the lists' room for it (unless width is set)
    int width = 0;                                       // a fixed width in the lists; 0: as its content
    bool summed = false;                                 // lists with a footer row sum it
    bool derived = false;                                // computed from the line's other columns, never typed
    bool listed = false;                                 // among the document lines' shown columns of the lists
    std::optional<plat::BufferColumn> entry;             // its column in the line buffer (field filled in)
};

// A column as a line buffer shows it: its title there, room, editor, pick items, least width and
// what Enter does in it.
plat::BufferColumn entry(const QString& caption, plat::ContentKind content, plat::BufferColumn::Editor editor,
                         QStringList items = {}, int width = 0,
                         plat::BufferColumn::EnterAction enter = plat::BufferColumn::NextColumn);

// A column the lists show with its own title or footer text in one window.
struct Shown {
    // A bare name: the column as declared.
    Shown(const QString& name) : name(name) {}
    Shown(const QString& name, const QString& caption, const QString& footerText = {})
        : name(name), caption(caption), footerText(footerText)
    {
    }
    QString name;
    QString caption;    // "" : the declared caption
    QString footerText; // a text in the footer row under it
};

// The stored columns of one document table that the program writes, declared once: the batched
// writes, the lists' grid columns, the line buffer's columns and the column lookups by name are
// all made from it.
class DocTable {
public:
    DocTable(const QString& table, QList<DocColumn> columns);

    const QString& table() const { return m_table; }
    const QList<DocColumn>& columns() const { return m_columns; }
    // The declared column of this name; a name not declared is a fault of the program.
    const DocColumn& column(const QString& name) const;
    bool has(const QString& name) const;
    QStringList names() const;

    // Every column as the batched writes name and bind it, in declaration order.
    QList<plat::BatchColumn> batchColumns() const;
    // The names of the listed columns, in declaration order.
    QList<Shown> listed() const;
    enum class Sums { Shown, None };
    // Grid columns of a list, in the order given; with Sums::Shown the summed columns carry
    // their sum in the footer row.
    QList<plat::GridColumn> grid(const QList<Shown>& shown, Sums sums) const;
    // The line buffer's columns: every column with an entry, in declaration order.
    QList<plat::BufferColumn> bufferColumns() const;

private:
    QString m_table;
    QList<DocColumn> m_columns;
};

} // namespace forms
