/*
 * Keeps one transform from map units to widget pixels and derives from it what is painted and what
 * is hit. Pan and zoom compute a bounded transform and pass it to setView(), which also rebuilds
 * the markers so that their boxes match the picture. A tap is tested against the markers first, in
 * pixels, and otherwise goes to the countries in map units. Marker callbacks run directly, while
 * country taps pass through the event loop. Keyboard focus is kept as a node id and looked up
 * among the current marker stops when needed.
 */
#include "app/components/map/vt_map.h"

#include "app/components/map/world_map_asset.h"
#include "app/components/vt_theme.h"
#include "i18n/locale_settings.h"

#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QStyleHints>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {

constexpr qreal minimumScale = 1;
constexpr qreal maximumScale = 75;
constexpr qreal initialScale = 4;
constexpr QPointF initialOffset(-420, -225);
// One wheel notch or key press zooms by this factor; pixel scrolling zooms smoothly at the same rate.
constexpr qreal zoomStep = 1.25;
constexpr qreal wheelNotch = 120;
constexpr qreal pixelsPerNotch = 50;
constexpr qreal keyPanStep = 60;

} // namespace

VTMap::VTMap(QWidget *parent)
    : QWidget(parent)
    , m_attributes(MapAttributes::fromJson(SMapWorld::instructionsMercatorJSON()))
    , m_map(SMapWorld::instructionsMercatorJSON(), QColor(Theme::mapLand),
          CountryBorder {QColor(Theme::mapBorder), Theme::mapBorderWidth},
          // Taps reach the country under them, but a country has nothing to do when tapped.
          [](const QString &, const QString &, const Gesture &) {})
    , m_markers(m_attributes)
{
    setFocusPolicy(Qt::StrongFocus);
    // Qt no longer clears the background, so paintEvent() has to fill the whole area it is asked
    // to paint.
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_map.listenTo(m_touchDetector);
    retranslate();
    connect(&LocaleSettings::instance(), &LocaleSettings::localeChanged, this, &VTMap::retranslate);
    resetView();
}

void VTMap::retranslate()
{
    setAccessibleName(translate(u"map.world_map"));
    setAccessibleDescription(translate(u"map.how_to_use"));
}

void VTMap::setNodes(QList<MapNode> nodes)
{
    // MapNode compares places only; a new label or id must still reach the markers.
    const auto same = [](const MapNode &a, const MapNode &b) { return a == b && a.label == b.label && a.id == b.id; };
    // The order counts too: the same nodes in another order are handed on as a change.
    if (std::equal(nodes.cbegin(), nodes.cend(), m_markers.nodes().cbegin(), m_markers.nodes().cend(), same))
        return;
    m_markers.setNodes(std::move(nodes));
    update();
}

void VTMap::setOnNodeTap(std::function<void(const QString &id)> onNodeTap)
{
    m_onNodeTap = std::move(onNodeTap);
}

void VTMap::setOnGroupTap(std::function<void(const QStringList &ids)> onGroupTap)
{
    m_onGroupTap = std::move(onGroupTap);
}

void VTMap::resetView()
{
    // The offset is applied inside the scale, so it is in map units: on the screen it shifts by 4
    // * -420 = -1680 and 4 * -225 = -900 pixels. bounded() is not applied here, only on the next
    // pan or zoom.
    setView(QTransform::fromScale(initialScale, initialScale).translate(initialOffset.x(), initialOffset.y()));
}

QSize VTMap::sizeHint() const
{
    return QSize(800, 600);
}

void VTMap::setView(const QTransform &view)
{
    // A pan against the map's edge ends in the same view and costs neither a rebuild nor a frame.
    if (view == m_view)
        return;
    m_view = view;
    m_markers.rebuild(m_view);
    update();
}

QTransform VTMap::bounded(qreal scale, QPointF translation) const
{
    // A map wider than the widget cannot be pulled away from its edges; a narrower one sits centred.
    const auto axis = [](qreal offset, qreal mapLength, qreal viewLength) {
        // In a view 800 long, a map 4000 long may be shifted from -3200 to 0, and one 600 long
        // sits at 100. The length test comes first because clamp() needs its lower bound not to
        // exceed the upper.
        return mapLength <= viewLength ? (viewLength - mapLength) / 2 : std::clamp(offset, viewLength - mapLength, 0.0);
    };
    return QTransform(scale, 0, 0, scale, axis(translation.x(), scale * m_map.size().width(), width()),
        axis(translation.y(), scale * m_map.size().height(), height()));
}

void VTMap::zoomAround(QPointF anchor, qreal factor)
{
    // The scale is limited before the translation is worked out, so zooming on at a limit does not
    // shift the map.
    const qreal scale = std::clamp(m_view.m11() * factor, minimumScale, maximumScale);
    // The map point under the anchor stays under it.
    const QPointF mapPoint = m_view.inverted().map(anchor);
    // At scale 4 without a shift, the anchor 400 lies on map point 100; at scale 5 the shift
    // becomes 400 - 500 = -100, which bounded() may still correct.
    setView(bounded(scale, anchor - scale * mapPoint));
}

void VTMap::panBy(QPointF delta)
{
    setView(bounded(m_view.m11(), QPointF(m_view.dx(), m_view.dy()) + delta));
}

void VTMap::tapAt(QPointF position)
{
    const MarkerTap tap = m_markers.hitTest(position);
    // The country shapes were built at the map's base size, so the position is taken back through
    // the view.
    if (tap.kind == MarkerTap::Kind::none)
        m_touchDetector.publish(Gesture {GestureType::onTapUp, m_view.inverted().map(position)});
    else
        reach(tap);
}

void VTMap::reach(const MarkerTap &tap)
{
    if (tap.kind == MarkerTap::Kind::node && m_onNodeTap)
        m_onNodeTap(tap.ids.first());
    else if (tap.kind == MarkerTap::Kind::group && m_onGroupTap)
        m_onGroupTap(tap.ids);
}

qsizetype VTMap::focusedStop(const QList<VTMapMarker::Stop> &stops) const
{
    // An empty id stands for the map itself, which has no stop of its own.
    if (m_focusedNode.isEmpty())
        return -1;
    for (qsizetype index = 0; index < stops.size(); ++index) {
        if (stops[index].tap.ids.contains(m_focusedNode))
            return index;
    }
    return -1;
}

QStringList VTMap::focusedMarker() const
{
    const QList<VTMapMarker::Stop> stops = m_markers.stops();
    const qsizetype index = focusedStop(stops);
    return index < 0 ? QStringList() : stops[index].tap.ids;
}

bool VTMap::focusNextPrevChild(bool next)
{
    if (!hasFocus())
        return QWidget::focusNextPrevChild(next);
    const QList<VTMapMarker::Stop> stops = m_markers.stops();
    const qsizetype current = focusedStop(stops);
    // The map itself is the stop before the first marker.
    const qsizetype target = next ? current + 1 : current - 1;
    // With three markers, Tab goes through -1, 0, 1 and 2, and leaves the map at 3. Backwards, 0
    // leads to the map at -1, and from there the focus leaves.
    if (target < -1 || target >= stops.size() || (current < 0 && !next)) {
        m_focusedNode.clear();
        update();
        return QWidget::focusNextPrevChild(next);
    }
    // One id is enough to find the marker again after a zoom has split or merged its group.
    m_focusedNode = target < 0 ? QString() : stops[target].tap.ids.first();
    m_focusShown = true;
    // Only a marker whose centre is off the screen moves the map. The shift aims at the middle of
    // the widget, but bounded() can stop it short near the map's edge.
    if (target >= 0 && !QRectF(rect()).contains(stops[target].box.center()))
        panBy(QRectF(rect()).center() - stops[target].box.center());
    update();
    return true;
}

void VTMap::focusInEvent(QFocusEvent *event)
{
    // The focus is marked for keyboard users; a click to drag the map needs no frame around it.
    m_focusShown = event->reason() != Qt::MouseFocusReason;
    update();
    QWidget::focusInEvent(event);
}

void VTMap::focusOutEvent(QFocusEvent *event)
{
    // Focus that comes back starts at the map itself, not at the marker it left.
    m_focusedNode.clear();
    update();
    QWidget::focusOutEvent(event);
}

void VTMap::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.fillRect(event->rect(), QColor(Theme::mapSea));
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setTransform(m_view);
    // Only the area to be repainted, taken back to map units, is asked of the map.
    m_map.paint(painter, m_view.inverted().mapRect(QRectF(event->rect())));
    // Markers and focus boxes are in widget pixels, so the map's transform has to be gone before
    // they are drawn.
    painter.resetTransform();
    m_markers.paint(painter, rect());
    if (!hasFocus() || !m_focusShown)
        return;
    const QList<VTMapMarker::Stop> stops = m_markers.stops();
    const qsizetype focused = focusedStop(stops);
    painter.setPen(QPen(QColor(Theme::focusRing), Theme::focusRingWidth));
    painter.setBrush(Qt::NoBrush);
    // Half the pen lies on either side of the line; the inset keeps the whole ring within the
    // widget.
    const qreal inset = Theme::focusRingWidth / 2;
    if (focused >= 0)
        painter.drawEllipse(stops[focused].box.adjusted(-2, -2, 2, 2));
    else
        painter.drawRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset));
}

void VTMap::showEvent(QShowEvent *event)
{
    // A map shown anew starts from the initial view; a window coming back keeps what it showed.
    if (!event->spontaneous())
        resetView();
    QWidget::showEvent(event);
}

void VTMap::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    m_pressed = true;
    m_dragging = false;
    // The press position decides when a drag begins; the last position, which moves along, gives
    // the distance of each pan.
    m_pressPosition = event->position();
    m_lastDragPosition = event->position();
}

void VTMap::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_pressed)
        return QWidget::mouseMoveEvent(event);
    // Until the pointer has gone far enough, the press can still become a tap. The first pan then
    // covers the whole way from the press, as m_lastDragPosition has not moved yet.
    if (!m_dragging
        && (event->position() - m_pressPosition).manhattanLength() < QGuiApplication::styleHints()->startDragDistance())
        return;
    m_dragging = true;
    panBy(event->position() - m_lastDragPosition);
    m_lastDragPosition = event->position();
}

void VTMap::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !m_pressed)
        return QWidget::mouseReleaseEvent(event);
    m_pressed = false;
    // A marker's callback runs within this call and the map is used again after it, so the
    // callback must not delete the map directly.
    if (!m_dragging)
        tapAt(event->position());
    m_dragging = false;
}

void VTMap::wheelEvent(QWheelEvent *event)
{
    // A trackpad sends pixels, a wheel notches; both zoom.
    const qreal notches = event->pixelDelta().isNull() ? event->angleDelta().y() / wheelNotch
                                                       : event->pixelDelta().y() / pixelsPerNotch;
    // One notch up gives the factor 1.25, two give 1.5625, and one down gives 0.8. A purely
    // horizontal scroll gives 0 and leaves the view alone.
    if (notches != 0)
        zoomAround(event->position(), std::pow(zoomStep, notches));
    // Accepted even when nothing zoomed, so that a parent does not scroll instead.
    event->accept();
}

void VTMap::keyPressEvent(QKeyEvent *event)
{
    const QPointF middle(width() / 2.0, height() / 2.0);
    switch (event->key()) {
    // On many keyboards plus and equals share a key, as do minus and underscore, so zooming works
    // with or without Shift.
    case Qt::Key_Plus:
    case Qt::Key_Equal:
        zoomAround(middle, zoomStep);
        break;
    case Qt::Key_Minus:
    case Qt::Key_Underscore:
        zoomAround(middle, 1 / zoomStep);
        break;
    case Qt::Key_0:
        resetView();
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space: {
        const QList<VTMapMarker::Stop> stops = m_markers.stops();
        // While the map itself has the focus there is nothing to tap, but the key still counts as
        // handled.
        if (const qsizetype focused = focusedStop(stops); focused >= 0)
            reach(stops[focused].tap);
        break;
    }
    // The arrows move the view, so the map goes the other way: Left shifts it 60 pixels to the
    // right.
    case Qt::Key_Left:
        panBy({keyPanStep, 0});
        break;
    case Qt::Key_Right:
        panBy({-keyPanStep, 0});
        break;
    case Qt::Key_Up:
        panBy({0, keyPanStep});
        break;
    case Qt::Key_Down:
        panBy({0, -keyPanStep});
        break;
    default:
        // Returning here skips the accept() below, so other keys take their usual way.
        return QWidget::keyPressEvent(event);
    }
    event->accept();
}

bool VTMap::event(QEvent *event)
{
    if (event->type() == QEvent::NativeGesture) {
        const auto *gesture = static_cast<QNativeGestureEvent *>(event);
        if (gesture->gestureType() == Qt::ZoomNativeGesture) {
            // The gesture's value is the change in scale since the last event: 0.1 enlarges by the
            // factor 1.1.
            zoomAround(gesture->position(), 1 + gesture->value());
            return true;
        }
    }
    return QWidget::event(event);
}
