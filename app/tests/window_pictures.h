#pragma once

#include <QString>

class QImage;
class QWidget;

// The pictures the snapshot tool saves of windows. Each PNG file carries its window's title as
// its text "Title", which the journeys' contact sheet shows under the picture.
namespace window_pictures {

inline constexpr const char* kTitleKey = "Title";

// Saves the image as PATH with the title; false when it cannot be written.
bool save(QImage image, const QString& title, const QString& path);
// Saves the window's own drawing (its widgets rendered, not the screen) as PATH.
bool saveDrawing(QWidget* window, const QString& path);
// Saves every shown window's drawing as DIR/STEM_N.png, N counting from 1; how many it saved.
int saveShown(const QString& dir, const QString& stem);

}  // namespace window_pictures
