/*
 * Adds a bar and a pie chart to a query window and keeps both in step with the report's rows. The
 * constructor rebuilds the window so the charts stand above the grid, and connects the data set's
 * signals to BindChartSeries, which copies the rows into points and redraws both charts from them.
 * The chart type's index selects the visible page and also the picture that is saved. The caption
 * of tbB records whether the grid is showing.
 */
#include "queries/base/RootQryChart.h"

#include "common/Messages.h"
#include "platform/db/DataSet.h"
#include "platform/ui/DataGrid.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPieSeries>
#include <QPieSlice>
#include <QPushButton>
#include <QSlider>
#include <QSplitter>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QValueAxis>

namespace
{
// The view takes ownership of its new chart, and the parent owns the view. The custom menu policy
// makes a right click emit the signal that the constructor connects to pmChart.
QChartView *chartView(QWidget *parent, const char *name)
{
    auto *view = new QChartView(new QChart(), parent);
    view->setObjectName(QString::fromLatin1(name));
    view->setRenderHint(QPainter::Antialiasing);
    view->chart()->legend()->setAlignment(Qt::AlignRight);
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    return view;
}

QSlider *trackBar(QWidget *parent, const char *name, int position)
{
    auto *bar = new QSlider(Qt::Horizontal, parent);
    bar->setObjectName(QString::fromLatin1(name));
    bar->setRange(0, 100);
    bar->setValue(position);
    return bar;
}
} // namespace

// Runs after the base constructor has built the panel, the tool bar and the grid, and rearranges
// them.
TfrmRootQryChart::TfrmRootQryChart(const TQueryRow &row, QWidget *parent) : TfrmQueryWindow(row, parent)
{
    // The first chart column labels the points and the second gives their values; with fewer than
    // two, neither name is set here.
    if (row.Options.ChartColumns.size() >= 2) {
        strXvalue = row.Options.ChartColumns.at(0);
        strYvalue = row.Options.ChartColumns.at(1);
    }
    // The chart windows search nothing by hand: no quick panel, no
    // explanation; "List" hides and shows the grid.
    pnlSimpleQuery->hide();
    pnlQueryExplain->hide();
    // This caption is also the state ShowDrillDown reads, so it has to agree with the grid being
    // visible at the start.
    tbB->setText(QStringLiteral("Hide Condition"));

    pnlChart = new QWidget(this);
    pnlChart->setObjectName(QStringLiteral("pnlChart"));
    auto *chartLayout = new QHBoxLayout(pnlChart);
    chartLayout->setContentsMargins(0, 0, 0, 0);
    PageControl1 = new QStackedWidget(pnlChart);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    DBChart2 = chartView(PageControl1, "DBChart2");
    DBChart1 = chartView(PageControl1, "DBChart1");
    // The page order must match the chart type list: index 0 is the bar chart in DBChart2, index 1
    // the pie in DBChart1. The combo box drives the page by index, and SaveChartTo relies on the
    // same numbers.
    PageControl1->addWidget(DBChart2);
    PageControl1->addWidget(DBChart1);
    chartLayout->addWidget(PageControl1, 1);

    Panel1 = new QWidget(pnlChart);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto *side = new QVBoxLayout(Panel1);
    cmbChartType = new QComboBox(Panel1);
    cmbChartType->setObjectName(QStringLiteral("cmbChartType"));
    cmbChartType->addItems({QStringLiteral("Bar"), QStringLiteral("Pie ")});
    side->addWidget(cmbChartType);
    suiCheckBox1 = new QCheckBox(QStringLiteral("3D"), Panel1);
    suiCheckBox1->setObjectName(QStringLiteral("suiCheckBox1"));
    suiCheckBox1->setChecked(true);
    side->addWidget(suiCheckBox1);
    suiTrackBar1 = trackBar(Panel1, "suiTrackBar1", 100);
    suiTrackBar2 = trackBar(Panel1, "suiTrackBar2", 0);
    suiTrackBar3 = trackBar(Panel1, "suiTrackBar3", 0);
    for (const auto &[caption, bar] : {std::pair{"Zoom", suiTrackBar1}, std::pair{"Rotation", suiTrackBar2},
                                       std::pair{"Elevation", suiTrackBar3}}) {
        auto *label = new QLabel(QString::fromLatin1(caption), Panel1);
        label->setBuddy(bar);
        side->addWidget(label);
        side->addWidget(bar);
    }
    auto *save = new QPushButton(QStringLiteral("Save Picture"), Panel1);
    save->setObjectName(QStringLiteral("btnSavePicture"));
    side->addWidget(save);
    side->addStretch(1);
    chartLayout->addWidget(Panel1);

    pmChart = new QMenu(this);
    QAction *savePicture = pmChart->addAction(QStringLiteral("保存图形"));
    savePicture->setObjectName(QStringLiteral("N11"));
    connect(savePicture, &QAction::triggered, this, &TfrmRootQryChart::SavePictureClick);
    for (QChartView *view : {DBChart1, DBChart2})
        connect(view, &QWidget::customContextMenuRequested, this,
                [this, view](const QPoint &at) { pmChart->popup(view->mapToGlobal(at)); });

    // The grid moves under the chart, below a splitter.
    auto *layout = static_cast<QBoxLayout *>(this->layout());
    // The grid's place is noted before it is taken out, so that the splitter can go in exactly
    // there and the widgets around it keep their order.
    const int at = layout->indexOf(dbgReport);
    layout->removeWidget(dbgReport);
    // The grid gets a panel of its own, so ShowDrillDown can hide that half of the splitter as a
    // whole.
    pnlReport = new QWidget(this);
    pnlReport->setObjectName(QStringLiteral("pnlReport"));
    auto *reportLayout = new QVBoxLayout(pnlReport);
    reportLayout->setContentsMargins(0, 0, 0, 0);
    reportLayout->addWidget(dbgReport);
    splitter = new QSplitter(Qt::Vertical, this);
    splitter->setObjectName(QStringLiteral("splitter"));
    splitter->addWidget(pnlChart);
    splitter->addWidget(pnlReport);
    // Extra height is shared 3 to 2: of 100 more pixels the chart gets about 60 and the grid 40.
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 2);
    layout->insertWidget(at, splitter, 1);

    connect(cmbChartType, &QComboBox::currentIndexChanged, PageControl1, &QStackedWidget::setCurrentIndex);
    connect(suiTrackBar1, &QSlider::valueChanged, this, &TfrmRootQryChart::applyZoom);
    connect(save, &QPushButton::clicked, this, &TfrmRootQryChart::SavePictureClick);
    // Every reading of the rows redraws both charts.
    connect(dtsReport, &DataSet::reset, this, &TfrmRootQryChart::BindChartSeries);
    // Rows can also arrive in later portions without a reset, so appended rows have to trigger a
    // redraw too.
    connect(dtsReport, &DataSet::rowsAppended, this, &TfrmRootQryChart::BindChartSeries);
}

void TfrmRootQryChart::IniForm()
{
    // The title is taken before the base start-up, because rows read during it already cause a
    // drawing that uses strTitle.
    strTitle = windowTitle();
    PageControl1->setCurrentIndex(0);
    TfrmQueryWindow::IniForm();
    tbB->setVisible(true);
    // Draws once more in any case, so the charts have their title and axes even if the start-up
    // read no rows.
    BindChartSeries();
}

// Works in two steps: the rows are copied into m_points, then both charts are built anew from that
// copy. An inactive data set leaves no points, and the charts come out empty.
void TfrmRootQryChart::BindChartSeries()
{
    // Fetching the remaining rows can emit rowsAppended, which is connected to this same method.
    // The flag turns that inner call away, so the points are not collected twice.
    if (m_binding)
        return;
    m_binding = true;
    m_points.clear();
    if (dtsReport->isActive()) {
        // A chart's SQL groups its rows: they are few, and all are drawn.
        if (dtsReport->canFetchMore())
            dtsReport->fetchAll();
        // A value that is null or not a number becomes 0 in the conversion, so its row still keeps
        // a place in the chart.
        for (int i = 0; i < dtsReport->recordCount(); ++i)
            m_points.append({DataSet::valueText(dtsReport->valueAt(i, strXvalue)),
                             dtsReport->valueAt(i, strYvalue).toDouble()});
    }
    m_binding = false;

    auto *bars = new QBarSeries();
    auto *set = new QBarSet(strYvalue);
    QStringList labels;
    auto *pie = new QPieSeries();
    // Bar values and axis labels are filled in the same pass because the bar chart matches them by
    // position.
    for (const auto &[label, value] : std::as_const(m_points)) {
        *set << value;
        labels << label;
        pie->append(label, value);
    }
    bars->append(set);
    // A slice's share is known only when all slices are in the series, hence the second pass.
    // Values 30 and 70 give labels ending in "30.0%" and "70.0%".
    for (QPieSlice *slice : pie->slices())
        slice->setLabel(
            QStringLiteral("%1 %2%").arg(slice->label(), QString::number(slice->percentage() * 100, 'f', 1)));

    QChart *bar = DBChart2->chart();
    // The old series and axes go first; otherwise each reading would add another set on top of the
    // last.
    bar->removeAllSeries();
    for (QAbstractAxis *axis : bar->axes())
        bar->removeAxis(axis);
    // The series must belong to the chart before an axis can be attached to it, and each axis must
    // be added before attachAxis as well.
    bar->addSeries(bars);
    auto *x = new QBarCategoryAxis();
    x->append(labels);
    bar->addAxis(x, Qt::AlignBottom);
    bars->attachAxis(x);
    auto *y = new QValueAxis();
    y->setLabelFormat(QStringLiteral("%g"));
    bar->addAxis(y, Qt::AlignLeft);
    bars->attachAxis(y);
    bar->setTitle(strTitle);

    QChart *round = DBChart1->chart();
    round->removeAllSeries();
    round->addSeries(pie);
    round->setTitle(strTitle);
    applyZoom();
}

// The slider's value is a percentage with a floor of 10: position 50 gives 0.5, and position 0
// gives 0.1 rather than a zoom of zero.
void TfrmRootQryChart::applyZoom()
{
    // Zoom 100 shows the whole chart; less shows it smaller.
    const qreal factor = qMax(10, suiTrackBar1->value()) / 100.0;
    for (QChartView *view : {DBChart1, DBChart2}) {
        QChart *chart = view->chart();
        // QChart multiplies zoom factors, so the reset comes first; without it, 50 applied twice
        // would shrink the chart to a quarter.
        chart->zoomReset();
        if (factor < 1.0)
            chart->zoom(factor);
    }
}

// Replaces the drill-down of the base classes without calling them: in a chart window the button
// only toggles the grid, and no list or bill is opened.
void TfrmRootQryChart::ShowDrillDown(int)
{
    // "Hide Condition" hides the grid (the chart takes its room), "Show
    // Condition" brings it back.
    if (tbB->text() == QLatin1String("Hide Condition")) {
        pnlReport->hide();
        tbB->setText(QStringLiteral("Show Condition"));
    } else {
        pnlReport->show();
        tbB->setText(QStringLiteral("Hide Condition"));
    }
}

// Returns an empty name when the dialog is cancelled, which SavePictureClick takes as nothing to
// save.
QString TfrmRootQryChart::ChooseChartFile()
{
    return QFileDialog::getSaveFileName(this, QString(), QString(), QStringLiteral("Bitmaps (*.bmp)"));
}

void TfrmRootQryChart::SavePictureClick()
{
    const QString file = ChooseChartFile();
    if (!file.isEmpty())
        SaveChartTo(file);
}

// Saves the chart the combo box has selected, as it looks on screen, zoom included. A failure is
// shown to the user and also returned as false.
bool TfrmRootQryChart::SaveChartTo(const QString &fileName)
{
    QString name = fileName;
    // The ending is added unless it is already there in any case: "sales.BMP" stays as it is,
    // while "sales.png" becomes "sales.png.bmp", because the content is a bitmap whatever the name
    // says.
    if (QFileInfo(name).suffix().compare(QLatin1String("bmp"), Qt::CaseInsensitive) != 0)
        name += QStringLiteral(".bmp");
    QChartView *view = cmbChartType->currentIndex() == 1 ? DBChart1 : DBChart2;
    const QPixmap picture = view->grab();
    if (picture.isNull() || !picture.save(name, "BMP")) {
        ShowError(QStringLiteral("The picture could not be saved to \"%1\".").arg(name));
        return false;
    }
    return true;
}
