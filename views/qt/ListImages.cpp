// VexloSoft — the record list's row images and header images.
#include "views/qt/ListImages.h"

#include <QPixmap>

namespace {

// Gives a null icon when the image cannot be loaded, which the callers' isNull() test then takes
// as not loaded yet.
QIcon Load(const char* pszName) {
    return QIcon(QPixmap(QString::fromLatin1(pszName)));
}

}  // namespace

QIcon CListImage(int nImage) {
    static const char* const kNames[] = {
        ":/list_unfolded.xpm", ":/list_folded.xpm", ":/list_checked.xpm", ":/list_unchecked.xpm",
        ":/list_record.xpm",   ":/list_alarm.xpm",  ":/list_zero.xpm"};
    // Filled one by one on first request, since a QPixmap needs the running GUI application. Later
    // calls return the stored icon, which matters because the model asks for images while cells
    // are painted.
    static QIcon icons[7];
    if (nImage < 0 || nImage > 6)
        return QIcon();
    if (icons[nImage].isNull())
        icons[nImage] = Load(kNames[nImage]);
    return icons[nImage];
}

QIcon HeaderImage(int nImage) {
    static const char* const kNames[] = {":/header_alarm.xpm", ":/header_funnel.xpm",
                                         ":/header_boxed_alarm.xpm"};
    // A cache of its own: the header indexes overlap the row indexes.
    static QIcon icons[3];
    if (nImage < 0 || nImage > 2)
        return QIcon();
    if (icons[nImage].isNull())
        icons[nImage] = Load(kNames[nImage]);
    return icons[nImage];
}
