#pragma once

// The program's own pictures, compiled into the program from resources/orvane.qrc. Keys are the
// toolbar keys of the main window and the names of the other pictures, compared in upper case:
//
//   SIMPLE (alias ADD)           add a single file          toolbar, 24 px
//   MULTIPLE (alias ADDFOLDER)   add a folder's files       toolbar, 24 px
//   REMOVE, REMOVEALL, RUN       remove / remove all / run  toolbar, 24 px
//   OPEN                         open a package             toolbar, 24 px
//   OPTIONS, HELP, EXIT          options / help / exit      toolbar and menus, 24 px
//   ANALYZE                      analyze mode is on         status bar, 16 px
//   PACKAGE                      a package entry            list image, 16 px
//   ORVANE                       the program icon           256 px (scaled as needed)
//   LOGO                         the main window's logo     132 × 32
//   SPLASH                       the splash picture         480 × 300
//
// Every small picture also has a double-size version for high-density screens.

#include <QIcon>
#include <QPixmap>
#include <QString>

class QPalette;

namespace controls {

// The resource path of a picture (":/orvane/..."), or an empty text for an unknown key.
QString picturePath(const QString& key);

// The picture as an icon (with its double-size version) or as a pixmap at its natural size; an
// unknown key gives a null icon or pixmap.
QIcon themedIcon(const QString& key);
QPixmap themedPixmap(const QString& key);

// The LOGO with its lettering (right of the square emblem) in the palette's heading colour.
QPixmap logoPixmap(const QPalette& palette);

} // namespace controls
