#pragma once
#include <QWidget>

class QBoxLayout;

namespace forms {

// Parts side by side while the row is wide enough for all of them, one below the other when it
// is not: a search row whose buttons move under its boxes on a narrow screen instead of
// squeezing the boxes or pushing the buttons out of sight.
class WrapRow : public QWidget {
    Q_OBJECT
public:
    explicit WrapRow(QWidget* parent = nullptr);
    void addPart(QWidget* part);
    bool wrapped() const;

    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    int widthSideBySide() const;
    QBoxLayout* m_layout;
};

} // namespace forms
