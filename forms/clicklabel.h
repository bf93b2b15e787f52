#pragma once
#include <QLabel>

namespace forms {

// A caption the clerk clicks like a link (hand cursor), to open a folder or a sample file.
class ClickLabel : public QLabel {
    Q_OBJECT
public:
    explicit ClickLabel(const QString& text, QWidget* parent = nullptr) : QLabel(text, parent)
    {
        setCursor(Qt::PointingHandCursor);
    }

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        QLabel::mouseReleaseEvent(event);
        emit clicked();
    }
};

} // namespace forms
