#include "graphMove.h"

#include "GraphBagKeys.h"
#include "GraphRenderer.h"
#include "MousePointerShape.h"
#include "PictureText.h"

#include <QCursor>
#include <QMouseEvent>
#include <QPainter>
#include <QTextDocument>
#include <cmath>
#include <limits>

namespace zent::graph {

namespace {

std::int16_t buttonBits(Qt::MouseButtons buttons) {
    int bits = 0;
    if (buttons & Qt::LeftButton) bits |= 1;
    if (buttons & Qt::RightButton) bits |= 2;
    if (buttons & Qt::MiddleButton) bits |= 4;
    return static_cast<std::int16_t>(bits);
}

std::int16_t shiftBits(Qt::KeyboardModifiers modifiers) {
    int bits = 0;
    if (modifiers & Qt::ShiftModifier) bits |= 1;
    if (modifiers & Qt::ControlModifier) bits |= 2;
    if (modifiers & Qt::AltModifier) bits |= 4;
    return static_cast<std::int16_t>(bits);
}

bool isOk(GraphStatus status) { return status == GraphStatus::Ok; }

}  // namespace

graphMove::graphMove(QWidget* parent) : QWidget(parent) {
    model_ = GraphModel(TwipsPerPixel::fromDpi(logicalDpiX(), logicalDpiY()));
    UserControl_Initialize();
}

graphMove::graphMove(TwipsPerPixel twipsPerPixel, QWidget* parent) : QWidget(parent), model_(twipsPerPixel) {
    UserControl_Initialize();
}

graphMove::~graphMove() = default;

QSize graphMove::sizeHint() const {
    const TwipsPerPixel tpp = model_.twipsPerPixel();
    return QSize(static_cast<int>(std::lround(GraphModel::kDesignWidthTwips / tpp.x)),
                 static_cast<int>(std::lround(GraphModel::kDesignHeightTwips / tpp.y)));
}

// ---- life cycle ----

void graphMove::UserControl_Initialize() {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    resize(model_.pictureWidth(), model_.pictureHeight());
    UserControl_InitProperties();
    RedrawGraph();
}

void graphMove::UserControl_InitProperties() { model_.initProperties(); }

void graphMove::UserControl_Resize() {
    model_.setPictureSize(width(), height());
    RedrawGraph();
}

void graphMove::UserControl_Show() { RedrawGraph(); }

void graphMove::UserControl_ReadProperties(const PropertyBag& PropBag) {
    using Keys = GraphBagKeys;
    using Defaults = GraphBagDefaults;
    // A stored value that the control refuses takes the key's default instead. Reading
    // draws nothing; the resize and show that follow do.
    if (!isOk(model_.setBackColor(PropBag.readInt32(Keys::BackColor, Defaults::BackColor)))) {
        model_.setBackColor(Defaults::BackColor);
    }
    if (!isOk(model_.setBorderStyle(PropBag.readInt32(Keys::BorderStyle, Defaults::BorderStyle)))) {
        model_.setBorderStyle(Defaults::BorderStyle);
    }
    if (!isOk(model_.setGridSpaceXPixels(PropBag.readFloat(Keys::GridSpaceX, Defaults::GridSpaceX)))) {
        model_.setGridSpaceXPixels(Defaults::GridSpaceX);
    }
    if (!isOk(model_.setGridSpaceYPixels(PropBag.readFloat(Keys::GridSpaceY, Defaults::GridSpaceY)))) {
        model_.setGridSpaceYPixels(Defaults::GridSpaceY);
    }
    if (!isOk(model_.setGridStepPixels(PropBag.readFloat(Keys::GridStep, Defaults::GridStep)))) {
        model_.setGridStepPixels(Defaults::GridStep);
    }
    // The two bounds are taken together: a pair without a value scale (equal, or too far
    // apart) takes the default range.
    float maxValue = PropBag.readFloat(Keys::MaxValue, Defaults::MaxValue);
    if (!std::isfinite(maxValue)) maxValue = Defaults::MaxValue;
    float minValue = PropBag.readFloat(Keys::MinValue, Defaults::MinValue);
    if (!std::isfinite(minValue)) minValue = Defaults::MinValue;
    if (!isOk(model_.setValueRange(maxValue, minValue))) {
        model_.setValueRange(Defaults::MaxValue, Defaults::MinValue);
    }
    if (!isOk(model_.setPictureScaleWidth(PropBag.readFloat(Keys::innerWidth, Defaults::innerWidth)))) {
        model_.setPictureScaleWidth(Defaults::innerWidth);
    }
    if (!isOk(model_.setPictureScaleHeight(PropBag.readFloat(Keys::innerHeight, Defaults::innerHeight)))) {
        model_.setPictureScaleHeight(Defaults::innerHeight);
    }
    if (!isOk(model_.setControlScaleMode(PropBag.readInt32(Keys::ScaleMode, Defaults::ScaleMode)))) {
        model_.setControlScaleMode(Defaults::ScaleMode);
    }
    setMouseIcon(PictureText::fromText(PropBag.readText(Keys::MouseIcon, std::string())));
    const std::int32_t pointer = PropBag.readInt32(Keys::MousePointer, Defaults::MousePointer);
    mousePointer_ = MousePointerShape::isValid(pointer) ? static_cast<std::int16_t>(pointer) : MousePointerShape::Default;
    applyCursor();
    toolTipText_ = QString::fromStdString(PropBag.readText(Keys::ToolTipText, std::string()));
    applyToolTip();
    if (!isOk(model_.setGraphColor(PropBag.readInt32(Keys::GraphColor, Defaults::GraphColor)))) {
        model_.setGraphColor(Defaults::GraphColor);
    }
    model_.setGridColor(PropBag.readInt32(Keys::GridColor, Defaults::GridColor));
}

void graphMove::UserControl_WriteProperties(PropertyBag& PropBag) const {
    using Keys = GraphBagKeys;
    using Defaults = GraphBagDefaults;
    PropBag.writeInt32(Keys::BackColor, model_.backColor(), Defaults::BackColor);
    PropBag.writeInt32(Keys::BorderStyle, model_.borderStyle(), Defaults::BorderStyle);
    PropBag.writeFloat(Keys::GridSpaceX, model_.gridSpaceXPixels(), Defaults::GridSpaceX);
    PropBag.writeFloat(Keys::GridSpaceY, model_.gridSpaceYPixels(), Defaults::GridSpaceY);
    PropBag.writeFloat(Keys::GridStep, model_.gridStepPixels(), Defaults::GridStep);
    PropBag.writeFloat(Keys::MaxValue, model_.maxValue(), Defaults::MaxValue);
    PropBag.writeFloat(Keys::MinValue, model_.minValue(), Defaults::MinValue);
    PropBag.writeFloat(Keys::innerWidth, model_.innerWidth(), Defaults::innerWidth);
    PropBag.writeFloat(Keys::innerHeight, model_.innerHeight(), Defaults::innerHeight);
    PropBag.writeInt32(Keys::ScaleMode, model_.scaleMode(), Defaults::ScaleMode);
    PropBag.writeText(Keys::MouseIcon, PictureText::toText(mouseIcon_), std::string());
    PropBag.writeInt32(Keys::MousePointer, mousePointer_, Defaults::MousePointer);
    PropBag.writeText(Keys::ToolTipText, toolTipText_.toStdString(), std::string());
    PropBag.writeInt32(Keys::GraphColor, model_.graphColor(), Defaults::GraphColor);
    PropBag.writeInt32(Keys::GridColor, model_.gridColor(), Defaults::GridColor);
}

// ---- properties ----

GraphStatus graphMove::notifyIfOk(GraphStatus status, const char* name) {
    if (isOk(status)) emit propertyChanged(QString::fromLatin1(name));
    return status;
}

std::int32_t graphMove::BackColor() const { return model_.backColor(); }

GraphStatus graphMove::setBackColor(std::int32_t New_BackColor) {
    const GraphStatus status = model_.setBackColor(New_BackColor);
    if (isOk(status)) RedrawGraph();
    return notifyIfOk(status, "BackColor");
}

std::int32_t graphMove::BorderStyle() const { return model_.borderStyle(); }

GraphStatus graphMove::setBorderStyle(std::int32_t New_BorderStyle) {
    const GraphStatus status = model_.setBorderStyle(New_BorderStyle);
    if (isOk(status)) RedrawGraph();
    return notifyIfOk(status, "BorderStyle");
}

float graphMove::GridSpaceX() const { return model_.gridSpaceX(); }

GraphStatus graphMove::setGridSpaceX(float New_GridSpaceX) {
    const GraphStatus status = model_.setGridSpaceX(New_GridSpaceX);
    if (isOk(status)) RedrawGraph();
    return notifyIfOk(status, "GridSpaceX");
}

float graphMove::GridSpaceY() const { return model_.gridSpaceY(); }

GraphStatus graphMove::setGridSpaceY(float New_GridSpaceY) {
    const GraphStatus status = model_.setGridSpaceY(New_GridSpaceY);
    if (isOk(status)) RedrawGraph();
    return notifyIfOk(status, "GridSpaceY");
}

float graphMove::GridStep() const { return model_.gridStep(); }

GraphStatus graphMove::setGridStep(float New_GridStep) {
    const GraphStatus status = model_.setGridStep(New_GridStep);
    if (isOk(status)) RedrawGraph();
    return notifyIfOk(status, "GridStep");
}

float graphMove::MaxValue() const { return model_.maxValue(); }

GraphStatus graphMove::setMaxValue(float New_MaxValue) {
    return notifyIfOk(model_.setMaxValue(New_MaxValue), "MaxValue");
}

float graphMove::MinValue() const { return model_.minValue(); }

GraphStatus graphMove::setMinValue(float New_MinValue) {
    return notifyIfOk(model_.setMinValue(New_MinValue), "MinValue");
}

float graphMove::innerWidth() const { return model_.innerWidth(); }

GraphStatus graphMove::setInnerWidth(float) {
    return ambientUserMode_ ? GraphStatus::NotSupportedAtRunTime : GraphStatus::NotPermitted;
}

float graphMove::innerHeight() const { return model_.innerHeight(); }

GraphStatus graphMove::setInnerHeight(float) {
    return ambientUserMode_ ? GraphStatus::NotSupportedAtRunTime : GraphStatus::NotPermitted;
}

std::int32_t graphMove::ScaleMode() const { return model_.scaleMode(); }

GraphStatus graphMove::setScaleMode(std::int32_t New_ScaleMode) {
    return notifyIfOk(model_.setScaleMode(New_ScaleMode), "ScaleMode");
}

QString graphMove::ToolTipText() const { return toolTipText_; }

GraphStatus graphMove::setToolTipText(const QString& New_ToolTipText) {
    toolTipText_ = New_ToolTipText;
    applyToolTip();
    return notifyIfOk(GraphStatus::Ok, "ToolTipText");
}

std::int16_t graphMove::MousePointer() const { return mousePointer_; }

GraphStatus graphMove::setMousePointer(std::int16_t New_MousePointer) {
    if (!MousePointerShape::isValid(New_MousePointer)) return GraphStatus::InvalidPropertyValue;
    mousePointer_ = New_MousePointer;
    applyCursor();
    return notifyIfOk(GraphStatus::Ok, "MousePointer");
}

std::int32_t graphMove::GridColor() const { return model_.gridColor(); }

GraphStatus graphMove::setGridColor(std::int32_t New_GridColor) {
    model_.setGridColor(New_GridColor);
    return notifyIfOk(GraphStatus::Ok, "GridColor");
}

std::int32_t graphMove::GraphColor() const { return model_.graphColor(); }

GraphStatus graphMove::setGraphColor(std::int32_t New_GraphColor) {
    return notifyIfOk(model_.setGraphColor(New_GraphColor), "GraphColor");
}

QPixmap graphMove::MouseIcon() const { return mouseIcon_; }

void graphMove::setMouseIcon(const QPixmap& New_MouseIcon) {
    mouseIcon_ = New_MouseIcon;
    applyCursor();
    notifyIfOk(GraphStatus::Ok, "MouseIcon");
}

void graphMove::setTwipsPerPixel(TwipsPerPixel twipsPerPixel) {
    model_.setTwipsPerPixel(twipsPerPixel);
    RedrawGraph();
}

void graphMove::applyCursor() {
    if (mousePointer_ == MousePointerShape::Custom && !mouseIcon_.isNull()) {
        setCursor(QCursor(mouseIcon_));
    } else if (const auto shape = MousePointerShape::shapeOf(mousePointer_)) {
        setCursor(*shape);
    } else {
        unsetCursor();
    }
}

void graphMove::applyToolTip() {
    // The tip is shown as plain text, also when it looks like markup.
    if (Qt::mightBeRichText(toolTipText_)) {
        setToolTip(QStringLiteral("<p style='white-space:pre'>") + toolTipText_.toHtmlEscaped() +
                   QStringLiteral("</p>"));
    } else {
        setToolTip(toolTipText_);
    }
}

// ---- samples and drawing ----

bool graphMove::setValue(float Y) {
    if (!model_.addSample(Y)) return false;
    RedrawGraph();
    return true;
}

void graphMove::RedrawGraph() {
    GraphRenderer::render(model_.scene(), palette(), picture_);
    update();
}

void graphMove::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawImage(0, 0, picture_);
}

void graphMove::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    UserControl_Resize();
}

void graphMove::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    UserControl_Show();
}

// ---- mouse ----

float graphMove::pictureX(const QMouseEvent* event) const {
    return model_.pictureX(std::floor(event->position().x()) - model_.framePixels());
}

float graphMove::pictureY(const QMouseEvent* event) const {
    return model_.pictureY(std::floor(event->position().y()) - model_.framePixels());
}

void graphMove::mousePressEvent(QMouseEvent* event) {
    doubleClickPending_ = false;
    emit MouseDown(buttonBits(event->button()), shiftBits(event->modifiers()), pictureX(event), pictureY(event));
}

void graphMove::mouseMoveEvent(QMouseEvent* event) {
    emit MouseMove(buttonBits(event->buttons()), shiftBits(event->modifiers()), pictureX(event), pictureY(event));
}

void graphMove::mouseReleaseEvent(QMouseEvent* event) {
    emit MouseUp(buttonBits(event->button()), shiftBits(event->modifiers()), pictureX(event), pictureY(event));
    if (doubleClickPending_) {
        doubleClickPending_ = false;
    } else if (rect().contains(event->position().toPoint())) {
        emit Click();
    }
}

void graphMove::mouseDoubleClickEvent(QMouseEvent*) {
    doubleClickPending_ = true;
    emit DblClick();
}

}  // namespace zent::graph
