#pragma once
// The lazy tree: one compact record per node followed by the owner's data
// area, filled on demand through events. Its parts have headers of their
// own, gathered here: the node model (LazyTreesTypes.h), the columns and
// the header, the options, the event types, hints, drag and drop, the paint
// record, the tree class (LazyTreesBase.h) and the string and draw trees.

#include "tree/LazyTreesBase.h"
#include "tree/LazyTreesColumns.h"
#include "tree/LazyTreesDragDrop.h"
#include "tree/LazyTreesDraw.h"
#include "tree/LazyTreesEvents.h"
#include "tree/LazyTreesHeader.h"
#include "tree/LazyTreesHint.h"
#include "tree/LazyTreesOptions.h"
#include "tree/LazyTreesPaintInfo.h"
#include "tree/LazyTreesString.h"
#include "tree/LazyTreesTypes.h"
