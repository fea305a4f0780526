// VexloSoft — the record list's row images and header images.
#pragma once

#include <QIcon>

// Row image 0 to 6 (unfolded, folded, ticked, empty box, record, alarm, zero); a null icon
// for any other index.
QIcon CListImage(int nImage);
// Header image 0 to 2 (alarm, funnel, boxed alarm).
QIcon HeaderImage(int nImage);
