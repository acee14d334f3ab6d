/*
 * Ties one window to another, first through Qt's transient parent and then, on X11, by writing the
 * WM_TRANSIENT_FOR property directly. Nothing happens until both windows have a native handle.
 */
#include "widgets/transient.h"

#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

namespace paintcalc {

void MarkTransientFor(QWidget* window, QWidget* owner) {
    QWindow* handle = window->windowHandle();
    QWindow* ownerHandle = owner->window()->windowHandle();
    if (!handle || !ownerHandle) return;
    if (handle->transientParent() != ownerHandle) handle->setTransientParent(ownerHandle);
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection()) return;
    const xcb_window_t ownerId = static_cast<xcb_window_t>(ownerHandle->winId());
    xcb_change_property(x11->connection(), XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(handle->winId()),
                        XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 32, 1, &ownerId);
    // xcb buffers requests; the flush sends the property change now rather than with some later
    // request.
    xcb_flush(x11->connection());
}

}  // namespace paintcalc
