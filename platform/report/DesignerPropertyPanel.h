#pragma once
#include "platform/report/DesignerModel.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QFontComboBox;
class QFormLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class DesignerTextEdit;

// The property panel of the report designer: the selected object (name,
// position and size, text or expression, font, alignment, frame, value
// format, word wrap, line, bar code and picture settings), the current band
// (type, name, height, data source, group expression, detail link, page
// breaks) and the page (title, paper incl. receipt rolls, size, orientation,
// margins). Editors show what the model holds and hand each finished edit to
// the model as one command; a refused edit shows the model's value again.
class DesignerPropertyPanel : public QWidget
{
    Q_OBJECT
public:
    explicit DesignerPropertyPanel(ReportDesignerModel *model, QWidget *parent = nullptr);

    // Hands the text being typed to the model (before something else reads
    // or changes the object).
    void commitText();
    // Where the text editor's cursor stood last in the selected object's
    // text; -1 when it was not placed since the object was selected.
    int textCursorPosition() const;
    void setTextCursorPosition(int position);
    // Picks an image file for the selected picture object (a file dialog);
    // the bytes are embedded in the template.
    void loadImage();
    bool setImageFromFile(const QString &path);

public slots:
    void refresh();

private:
    void build();
    void refreshObject();
    void refreshBand();
    void refreshPage();
    void editCurrent(const QString &what, const std::function<void(ReportObject &)> &change);
    void commitGeometry();
    void commitPage();
    QDoubleSpinBox *mmSpin(const QString &name, double min, double max);

    ReportDesignerModel *m_model;
    bool m_updating = false;
    DesignerObjectRef m_shownObject;
    int m_lastCursor = -1;

    // Object.
    QGroupBox *m_objectBox;
    QFormLayout *m_objectForm;
    QLabel *m_objKind;
    QLineEdit *m_objName;
    QDoubleSpinBox *m_objX, *m_objY, *m_objW, *m_objH;
    QLabel *m_textLabel;
    DesignerTextEdit *m_text;
    QLabel *m_textProblem;
    QWidget *m_fontRow;
    QFontComboBox *m_fontFamily;
    QDoubleSpinBox *m_fontSize;
    QToolButton *m_bold, *m_italic, *m_underline, *m_fontColor;
    QWidget *m_alignRow;
    QComboBox *m_alignH, *m_alignV;
    QWidget *m_frameRow;
    QCheckBox *m_frameLeft, *m_frameTop, *m_frameRight, *m_frameBottom;
    QDoubleSpinBox *m_frameWidth;
    QWidget *m_formatRow;
    QComboBox *m_formatKind, *m_formatPattern;
    QWidget *m_flagsRow;
    QCheckBox *m_wordWrap, *m_autoStretch;
    QWidget *m_lineRow;
    QDoubleSpinBox *m_lineWidth;
    QComboBox *m_lineStyle;
    QWidget *m_barcodeRow;
    QComboBox *m_barcodeType;
    QCheckBox *m_barcodeText;
    QWidget *m_pictureRow;
    QCheckBox *m_keepAspect;
    QPushButton *m_loadImage, *m_clearImage;
    QLabel *m_multiple;

    // Band.
    QGroupBox *m_bandBox;
    QComboBox *m_bandType;
    QLineEdit *m_bandName;
    QDoubleSpinBox *m_bandHeight;
    QComboBox *m_bandSource;
    QLineEdit *m_bandGroup;
    QLabel *m_groupProblem;
    QLineEdit *m_bandLink;
    QCheckBox *m_bandNewPage, *m_bandFirstPage;

    // Page.
    QLineEdit *m_title;
    QComboBox *m_paper;
    QDoubleSpinBox *m_pageWidth, *m_pageHeight;
    QComboBox *m_orientation;
    QDoubleSpinBox *m_marginLeft, *m_marginTop, *m_marginRight, *m_marginBottom;
};
