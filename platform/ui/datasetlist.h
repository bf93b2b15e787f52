#pragma once
#include <QListWidget>

namespace plat {
class Dataset;
}

// A list box over one field of a dataset: one line per row, and the list's current line and the
// dataset's current row move together. It follows the dataset's opening and closing.
class DatasetList : public QListWidget {
    Q_OBJECT
public:
    DatasetList(plat::Dataset* dataset, const QString& field, QWidget* parent = nullptr);
    plat::Dataset* dataset() const { return m_dataset; }

private:
    void reload();
    void follow(int row);

    plat::Dataset* m_dataset;
    QString m_field;
    bool m_syncing = false;
};
