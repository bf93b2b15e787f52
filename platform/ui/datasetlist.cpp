/*
 * Keeps a single-selection list of one field's texts in step with a dataset: opening or closing
 * the dataset refills the list, the dataset's current row moves the list's line, and a line the
 * user picks moves the dataset. m_syncing is raised while the code changes the list itself, so
 * those changes are never sent back to the dataset.
 */
#include "datasetlist.h"

#include "dataset.h"

DatasetList::DatasetList(plat::Dataset* dataset, const QString& field, QWidget* parent)
    : QListWidget(parent), m_dataset(dataset), m_field(field)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    connect(m_dataset, &plat::Dataset::opened, this, [this] { reload(); });
    connect(m_dataset, &plat::Dataset::closed, this, [this] { reload(); });
    connect(m_dataset, &plat::Dataset::currentChanged, this, [this](int row) { follow(row); });
    connect(this, &QListWidget::currentRowChanged, this, [this](int row) {
        if (!m_syncing && row >= 0 && row < m_dataset->recordCount())
            m_dataset->moveTo(row);
    });
    reload();
}

void DatasetList::reload()
{
    m_syncing = true;
    clear();
    if (m_dataset->active()) {
        const int column = m_dataset->fieldIndex(m_field);
        for (int row = 0; row < m_dataset->recordCount(); ++row)
            addItem(m_dataset->textAt(row, column));
    }
    m_syncing = false;
    follow(m_dataset->recNo());
}

void DatasetList::follow(int row)
{
    // A row past the list's lines is ignored, so a closed dataset leaves the emptied list as it
    // is.
    if (row == currentRow() || row >= count())
        return;
    m_syncing = true;
    setCurrentRow(row);
    m_syncing = false;
}
