// _NET_REQUEST_FRAME_EXTENTS from the Extended Window Manager Hints, asked over Qt's own XCB
// connection; the answer arrives as the window's _NET_FRAME_EXTENTS property.
#include "ui/frame_extents.h"

#include <QGuiApplication>
#include <QWidget>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>

namespace {

// A window manager answers within a round trip; one that has not within this time is not
// waited for longer, and the window is centred by its client area instead.
constexpr auto AnswerTimeout = std::chrono::milliseconds(200);
constexpr auto PollInterval = std::chrono::milliseconds(2);

template <typename Reply>
using ReplyPointer = std::unique_ptr<Reply, decltype(&std::free)>;

template <typename Reply>
ReplyPointer<Reply> owned(Reply* reply)
{
    return {reply, &std::free};
}

xcb_atom_t atomNamed(xcb_connection_t* connection, const char* name)
{
    const auto reply = owned(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

// The root's _NET_SUPPORTED: set by a running window manager that follows the hints.
bool windowManagerSupports(xcb_connection_t* connection, xcb_window_t root, xcb_atom_t hint)
{
    const auto reply = owned(xcb_get_property_reply(connection,
        xcb_get_property(connection, 0, root, atomNamed(connection, "_NET_SUPPORTED"), XCB_ATOM_ATOM, 0, 1024),
        nullptr));
    if (!reply || reply->format != 32)
        return false;
    const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
    const auto count = static_cast<std::size_t>(xcb_get_property_value_length(reply.get())) / sizeof(xcb_atom_t);
    return std::find(atoms, atoms + count, hint) != atoms + count;
}

void requestExtents(xcb_connection_t* connection, xcb_window_t root, xcb_window_t window, xcb_atom_t request)
{
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = request;
    xcb_send_event(connection, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
        reinterpret_cast<const char*>(&event));
    xcb_flush(connection);
}

// The hints give device pixels, as left, right, top and bottom; Qt places a window in pixels of
// its own, scaled by the window's ratio, so the frame is rounded up to whole ones of those.
std::optional<QMargins> readExtents(
    xcb_connection_t* connection, xcb_window_t window, xcb_atom_t extents, qreal pixelRatio)
{
    const auto reply = owned(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, extents, XCB_ATOM_CARDINAL, 0, 4), nullptr));
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) != 4 * 4)
        return std::nullopt;
    const auto* sides = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
    const auto scaled = [pixelRatio](std::uint32_t side) {
        return static_cast<int>(std::ceil(side / pixelRatio));
    };
    return QMargins(scaled(sides[0]), scaled(sides[2]), scaled(sides[1]), scaled(sides[3]));
}

}  // namespace

std::optional<QMargins> frameExtentsBeforeShow(QWidget& window)
{
    // The offscreen platform may offer the interface too, without a connection.
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 != nullptr ? x11->connection() : nullptr;
    if (connection == nullptr)
        return std::nullopt;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const xcb_atom_t request = atomNamed(connection, "_NET_REQUEST_FRAME_EXTENTS");
    if (!windowManagerSupports(connection, root, request))
        return std::nullopt;
    const xcb_atom_t extents = atomNamed(connection, "_NET_FRAME_EXTENTS");
    const auto id = static_cast<xcb_window_t>(window.winId());  // made now, not yet mapped
    requestExtents(connection, root, id, request);
    const auto deadline = std::chrono::steady_clock::now() + AnswerTimeout;
    do {
        if (const auto answer = readExtents(connection, id, extents, window.devicePixelRatioF()))
            return answer;
        std::this_thread::sleep_for(PollInterval);
    } while (std::chrono::steady_clock::now() < deadline);
    return std::nullopt;
}
