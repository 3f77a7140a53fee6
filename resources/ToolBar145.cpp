#include "app/ToolBarResource.h"

// Toolbar 145: 32 × 32 buttons; 0 marks a separator.
const ToolBarResource* FindToolBarResource(UINT id) {
    static const ToolBarResource toolBar145 = {
        145,
        32,
        32,
        {32775, 32776, 0, 32777, 32778, 32779, 0, 32771, 32772, 0, 32773, 32774, 57670}};
    return id == toolBar145.id ? &toolBar145 : nullptr;
}
