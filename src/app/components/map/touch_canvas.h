#pragma once

#include <QObject>
#include <QPainterPath>
#include <QPen>
#include <QPointF>

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <vector>

// Routes taps on a drawn canvas to the shape drawn under them.

enum class GestureType { onTapUp };

// A gesture and where it happened, in canvas coordinates.
struct Gesture {
    GestureType type = GestureType::onTapUp;
    QPointF position;
};

using GestureHandler = std::function<void(const Gesture &)>;

// A drawn path that answers gestures.
struct PathShape {
    PathShape(QPainterPath shapePath, QPen shapePaint, std::map<GestureType, GestureHandler> shapeHandlers);

    QPainterPath path;
    QPen paint;
    std::map<GestureType, GestureHandler> handlers;
};

namespace TouchCanvasUtil {
std::map<GestureType, GestureHandler> getGestureCallbackMap(GestureHandler onTapUp);
} // namespace TouchCanvasUtil

// The shapes of one canvas, in drawing order: later shapes lie on top.
class ShapeHandler {
public:
    void addShape(PathShape shape);

    // Gives the gesture to the topmost shape containing its position and returns that shape's index,
    // or nothing when no shape is there.
    std::optional<std::size_t> handleGestureEvent(const Gesture &gesture) const;

    const std::vector<PathShape> &shapes() const { return m_shapes; }

private:
    std::vector<PathShape> m_shapes;
    std::set<GestureType> m_registeredTypes;
};

// Publishes the taps on a canvas to the one listener that subscribed last. Listeners hear of a tap
// after the event that caused it has been handled, so a listener may change the widgets freely.
class CanvasTouchDetector : public QObject {
    Q_OBJECT

public:
    using Listener = std::function<void(const Gesture &)>;

    explicit CanvasTouchDetector(QObject *parent = nullptr);

    // Replaces the current listener.
    void subscribe(Listener listener);
    void publish(const Gesture &gesture);

private:
    Listener m_listener;
};
