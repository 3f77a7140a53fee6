#pragma once

#include "app/DialogTemplate.h"

// The dialog templates of the program, one source file each.
const DialogTemplate& DialogTemplate100();
const DialogTemplate& DialogTemplate102();
const DialogTemplate& DialogTemplate138();
const DialogTemplate& DialogTemplate148();
const DialogTemplate& DialogTemplate150();
const DialogTemplate& DialogTemplate151();
