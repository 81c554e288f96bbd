#pragma once

#include <QColor>
#include <QIcon>

namespace marovane::ui::tabbar_icons {

// Drawn icons of the tab bar, tinted in the given colour.
QIcon houseFilled(const QColor& color);
QIcon houseOutlined(const QColor& color);
QIcon wrenchFilled(const QColor& color);
QIcon wrenchOutlined(const QColor& color);
QIcon settings(const QColor& color);
QIcon close(const QColor& color);
QIcon dropDown(const QColor& color);
QIcon add(const QColor& color);
QIcon mouse(const QColor& color);
// The terminal tab's icons, and the port-forward tab's arrow.
QIcon terminalFilled(const QColor& color);
QIcon terminalOutlined(const QColor& color);
QIcon forwardSharp(const QColor& color);
QIcon forwardOutlined(const QColor& color);

}  // namespace marovane::ui::tabbar_icons
