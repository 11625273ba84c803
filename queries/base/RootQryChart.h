#pragma once
#include "queries/base/QueryWindow.h"

#include <QString>

class QCheckBox;
class QComboBox;
class QChart;
class QChartView;
class QSlider;
class QSplitter;
class QStackedWidget;
class QMenu;

// A query window with a chart above its grid: the rows of its grouped SQL
// drawn as a bar chart (page 0) or a pie (page 1), labels from strXvalue and
// values from strYvalue, redrawn whenever the rows are read again. The side
// panel chooses the chart type and keeps "3D", "Zoom", "Rotation" and
// "Elevation"; Qt Charts draws flat, so rotation, elevation and 3D are kept
// as settings only, and "Zoom" scales the chart. A double-click on the grid
// or "Hide Condition" hides and shows the grid; there is no drill-down.
class TfrmRootQryChart : public TfrmQueryWindow
{
    Q_OBJECT
public:
    TfrmRootQryChart(const TQueryRow &row, QWidget *parent = nullptr);

    QString strXvalue;
    QString strYvalue;
    QString strTitle;

    QWidget *pnlChart;
    QWidget *pnlReport;
    QSplitter *splitter;
    QStackedWidget *PageControl1;
    QChartView *DBChart2; // bar
    QChartView *DBChart1; // pie
    QWidget *Panel1;
    QComboBox *cmbChartType;
    QCheckBox *suiCheckBox1; // "3D"
    QSlider *suiTrackBar1;   // "Zoom"
    QSlider *suiTrackBar2;   // "Rotation"
    QSlider *suiTrackBar3;   // "Elevation"
    QMenu *pmChart;

    void IniForm() override;
    virtual void BindChartSeries();
    // Grid shown or hidden (the window's "Hide Condition" / "Show Condition").
    void ShowDrillDown(int ViewFormType) override;
    // The chart shown (the pie for "Pie ", else the bar chart) written to
    // `fileName` as a bitmap (".bmp" added when it has no such extension);
    // false (and a message) when it could not be written.
    bool SaveChartTo(const QString &fileName);
    void SavePictureClick();
    // Bar and pie points drawn: label and value per row.
    QList<QPair<QString, double>> ChartPoints() const { return m_points; }

protected:
    virtual QString ChooseChartFile();

private:
    void applyZoom();
    QList<QPair<QString, double>> m_points;
    bool m_binding = false;
};
