/*
 * Delivers a gesture in two stages: the detector queues it for its listener, and the shape handler
 * searches its shapes from the top down for one that contains the position.
 */
#include "app/components/map/touch_canvas.h"

PathShape::PathShape(QPainterPath shapePath, QPen shapePaint, std::map<GestureType, GestureHandler> shapeHandlers)
    : path(std::move(shapePath))
    , paint(std::move(shapePaint))
    , handlers(std::move(shapeHandlers))
{
    // A zero width would be drawn as a hairline at any zoom; keep it a real, if tiny, width.
    if (paint.widthF() == 0)
        paint.setWidthF(0.001);
}

std::map<GestureType, GestureHandler> TouchCanvasUtil::getGestureCallbackMap(GestureHandler onTapUp)
{
    return {{GestureType::onTapUp, std::move(onTapUp)}};
}

void ShapeHandler::addShape(PathShape shape)
{
    for (const auto &[type, handler] : shape.handlers)
        m_registeredTypes.insert(type);
    m_shapes.push_back(std::move(shape));
}

std::optional<std::size_t> ShapeHandler::handleGestureEvent(const Gesture &gesture) const
{
    if (!m_registeredTypes.contains(gesture.type))
        return std::nullopt;
    // The decrement sits in the condition so that the body sees size - 1 down to 0 and an empty
    // list is skipped.
    for (std::size_t index = m_shapes.size(); index-- > 0;) {
        const PathShape &shape = m_shapes[index];
        if (!shape.path.contains(gesture.position))
            continue;
        // The topmost shape takes the gesture even without a handler for its type; shapes below it
        // are not asked.
        if (const auto handler = shape.handlers.find(gesture.type); handler != shape.handlers.end())
            handler->second(gesture);
        return index;
    }
    return std::nullopt;
}

CanvasTouchDetector::CanvasTouchDetector(QObject *parent)
    : QObject(parent)
{
}

void CanvasTouchDetector::subscribe(Listener listener)
{
    m_listener = std::move(listener);
}

void CanvasTouchDetector::publish(const Gesture &gesture)
{
    // The queued call is dropped if the detector is destroyed first. The listener is read on
    // delivery, so one subscribed in between gets the gesture.
    QMetaObject::invokeMethod(
        this,
        [this, gesture] {
            if (m_listener)
                m_listener(gesture);
        },
        Qt::QueuedConnection);
}
