#include "sheet/CCreatureSheet.h"
