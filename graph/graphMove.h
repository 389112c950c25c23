#pragma once
#include "GraphModel.h"
#include "GraphStatus.h"
#include "PropertyBag.h"
#include "ScaleMode.h"

#include <QImage>
#include <QPixmap>
#include <QString>
#include <QWidget>
#include <cstdint>

namespace zent::graph {

// The traffic graph control: a scrolling line of the most recent samples, newest at the
// right edge, over a fixed grid. It has no timer of its own; it redraws the whole picture
// when a sample is added and when a layout property changes, into a kept image that the
// paint event only copies to the screen.
//
// Sizes (GridSpaceX, GridSpaceY, GridStep) are read and written in the control's scale
// mode (twips unless changed) and stored in pixels; twips per pixel come from the
// screen's logical DPI unless set with setTwipsPerPixel.
//
// Property writes return GraphStatus: Ok, or why the value was refused (then nothing
// changes, nothing is redrawn and nothing is notified). A write that takes effect emits
// propertyChanged with the property's name, so the host knows to store it again.
class graphMove : public QWidget {
    Q_OBJECT

public:
    explicit graphMove(QWidget* parent = nullptr);
    explicit graphMove(TwipsPerPixel twipsPerPixel, QWidget* parent = nullptr);
    ~graphMove() override;

    // The class name hosts know the control by.
    static constexpr const char* kClassName = "zent_quonda2.graphMove";

    std::int32_t BackColor() const;
    GraphStatus setBackColor(std::int32_t New_BackColor);          // redraws
    std::int32_t BorderStyle() const;
    GraphStatus setBorderStyle(std::int32_t New_BorderStyle);      // redraws
    float GridSpaceX() const;
    GraphStatus setGridSpaceX(float New_GridSpaceX);               // redraws
    float GridSpaceY() const;
    GraphStatus setGridSpaceY(float New_GridSpaceY);               // redraws
    float GridStep() const;
    GraphStatus setGridStep(float New_GridStep);                   // redraws
    // Each bound stores any finite value as written, whatever the other holds; while they
    // are equal only that one value is taken and a redraw draws no line.
    float MaxValue() const;
    GraphStatus setMaxValue(float New_MaxValue);
    float MinValue() const;
    GraphStatus setMinValue(float New_MinValue);
    // The drawing area in the picture's own units; only stored properties set them, so a
    // write is always refused (not supported at run time, not permitted in design mode).
    float innerWidth() const;
    GraphStatus setInnerWidth(float New_innerWidth);
    float innerHeight() const;
    GraphStatus setInnerHeight(float New_innerHeight);
    std::int32_t ScaleMode() const;
    GraphStatus setScaleMode(std::int32_t New_ScaleMode);
    QString ToolTipText() const;
    GraphStatus setToolTipText(const QString& New_ToolTipText);
    std::int16_t MousePointer() const;
    GraphStatus setMousePointer(std::int16_t New_MousePointer);
    std::int32_t GridColor() const;
    GraphStatus setGridColor(std::int32_t New_GridColor);
    std::int32_t GraphColor() const;
    GraphStatus setGraphColor(std::int32_t New_GraphColor);
    QPixmap MouseIcon() const;
    void setMouseIcon(const QPixmap& New_MouseIcon);
    // The picture keeps its own drawing surface: the kept image, which a caller may draw
    // into until the next redraw replaces it.
    bool HasDC() const { return true; }
    QImage* hDC() { return &picture_; }
    // The control's own window id (this makes the widget a native window).
    WId hwnd() { return winId(); }

    // Adds one sample and redraws: false, with nothing changed or drawn, when the value is
    // not finite or lies outside MinValue .. MaxValue (either bound is accepted).
    bool setValue(float Y);

    // Life cycle. Initialize runs from the constructor. A host creating a new instance
    // calls InitProperties; one restoring a stored instance calls ReadProperties; storing
    // calls WriteProperties. Resize and Show run from the widget's resize and show events.
    void UserControl_InitProperties();
    void UserControl_ReadProperties(const PropertyBag& PropBag);
    void UserControl_WriteProperties(PropertyBag& PropBag) const;

    // Twips per pixel for the scale-mode conversions; redraws.
    TwipsPerPixel twipsPerPixel() const { return model_.twipsPerPixel(); }
    void setTwipsPerPixel(TwipsPerPixel twipsPerPixel);
    // False when the host is in design mode; only decides which refusal innerWidth and
    // innerHeight writes report.
    void setAmbientUserMode(bool userMode) { ambientUserMode_ = userMode; }

    const GraphModel& model() const { return model_; }
    // The kept picture: the whole control, frame included.
    const QImage& picture() const { return picture_; }

    QSize sizeHint() const override;

signals:
    void Click();
    void DblClick();
    // Button: 1 left, 2 right, 4 middle (for MouseMove the buttons held); Shift: 1 shift,
    // 2 control, 4 alt; X and Y in the picture's drawing units.
    void MouseDown(std::int16_t Button, std::int16_t Shift, float X, float Y);
    void MouseMove(std::int16_t Button, std::int16_t Shift, float X, float Y);
    void MouseUp(std::int16_t Button, std::int16_t Shift, float X, float Y);
    // A property write took effect; the host should store the properties again.
    void propertyChanged(const QString& PropertyName);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void UserControl_Initialize();
    void UserControl_Resize();
    void UserControl_Show();
    void RedrawGraph();
    void applyCursor();
    void applyToolTip();
    // Emits propertyChanged(name) when status is Ok; returns status.
    GraphStatus notifyIfOk(GraphStatus status, const char* name);
    float pictureX(const QMouseEvent* event) const;
    float pictureY(const QMouseEvent* event) const;

    GraphModel model_;
    QImage picture_;
    QString toolTipText_;
    std::int16_t mousePointer_ = 0;
    QPixmap mouseIcon_;
    bool ambientUserMode_ = true;
    // The press that a double click began; its release raises no Click.
    bool doubleClickPending_ = false;
};

}  // namespace zent::graph
