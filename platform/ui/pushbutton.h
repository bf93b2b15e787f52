#pragma once
#include <QPushButton>
#include <QString>

namespace plat {

// A push button as the windows make them: found by its object name (tests and rights reach it
// so), and never pressed by Enter typed in a box of its dialog.
inline QPushButton* pushButton(QWidget* parent, const QString& name, const QString& caption)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}

} // namespace plat
