#pragma once
#include "reportpages.h"
#include "reporttemplate.h"

#include <QDialog>
#include <QWidget>

#include <memory>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QFontComboBox;
class QLabel;
class QLineEdit;
class QUndoStack;
class QAction;

namespace plat {

class ReportDesigner;

// The page of the designer: bands one under another, their items drawn as they print (fields as
// [dataset.field]); items are placed, moved and sized with the mouse, bands made taller or
// shorter by their lower edge.
class ReportCanvas : public QWidget {
    Q_OBJECT
public:
    static constexpr double scale = 3.0; // pixels per millimetre

    explicit ReportCanvas(ReportDesigner* designer);
    QSize sizeHint() const override;
    // Where a point of a band (millimetres within the band) lies on the canvas.
    QPoint pointOf(int band, QPointF mm) const;
    double bandTop(int band) const; // millimetres from the paper's top

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;

private:
    enum class Drag { None, Move, Resize, BandHeight };
    int bandAt(double yMm) const;
    QPointF toMm(QPoint p) const;

    ReportDesigner* m_designer;
    Drag m_drag = Drag::None;
    QPointF m_pressMm;
    QRectF m_startRect;
    double m_startHeight = 0;
    int m_dragBand = -1;
};

// "报表设计": edits a template visually and saves it back to the file it came from.
class ReportDesigner : public QDialog {
    Q_OBJECT
public:
    ReportDesigner(const ReportTemplate& report, const QString& path, const ReportSources& sources, QWidget* parent = nullptr);
    ~ReportDesigner() override;

    const ReportTemplate& reportTemplate() const { return m_t; }
    QString path() const { return m_path; }
    bool savedOnce() const { return m_savedOnce; }
    bool save();
    QUndoStack* undoStack() const { return m_undo; }
    ReportCanvas* canvas() const { return m_canvas; }
    QImage livePreview() const;

    // The selection: a band, and an item of it or -1.
    int selectedBand() const { return m_band; }
    int selectedItem() const { return m_item; }
    void select(int band, int item);

    // One undoable change: the template after it, with a name for the undo list.
    void change(const ReportTemplate& after, const QString& what);
    // The item kind the next click on a band places, or -1.
    int pendingItem() const { return m_pending; }
    void placeItem(int band, QPointF mm);

    // Closing asks to save a changed template first.
    void reject() override;

private:
    friend class TemplateChange;
    void setTemplate(const ReportTemplate& t);
    void buildPanel(QWidget* panel);
    void showProperties();
    void applyProperties();
    void addBand(ReportBand::Kind kind);
    void removeSelected();
    void refreshPreview();

    ReportTemplate m_t;
    QString m_path;
    ReportSources m_sources;
    QUndoStack* m_undo;
    ReportCanvas* m_canvas;
    QLabel* m_preview;
    QLabel* m_status;
    int m_band = -1;
    int m_item = -1;
    int m_pending = -1;
    bool m_savedOnce = false;
    bool m_filling = false;
    std::unique_ptr<ReportTemplate> m_dragStart; // the template before a drag

    // The property panel.
    QLineEdit* m_text;
    QComboBox* m_dataset;
    QComboBox* m_field;
    QComboBox* m_format;
    QFontComboBox* m_font;
    QDoubleSpinBox* m_size;
    QCheckBox* m_bold;
    QCheckBox* m_italic;
    QComboBox* m_align;
    QComboBox* m_valign;
    QCheckBox* m_frames[4];
    QCheckBox* m_wrap;
    QDoubleSpinBox* m_geometry[4];
    QDoubleSpinBox* m_lineWidth;
    QDoubleSpinBox* m_bandHeight;
    QComboBox* m_bandDataset;
    QCheckBox* m_repeat;
    QWidget* m_itemBox;
    QWidget* m_bandBox;
};

} // namespace plat
