#pragma once

#include <QImage>
#include <string>

namespace journey {

// What the X server's screen shows, read from the framebuffer file that Xvfb keeps with -fbdir
// (an XWD image it paints into): a GetImage of the root window can read a painted window black
// there, the framebuffer cannot. A null image when the file cannot be read.
QImage framebufferScreen(const std::string& fbdir);

}  // namespace journey
