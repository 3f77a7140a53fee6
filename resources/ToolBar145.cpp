/*
 * Describes the program's toolbar in a static object, buttons in display order, and returns its
 * address for IDR_TOOLBAR; for another id the result is null.
 */
#include "app/ToolBarResource.h"
#include "resources/Resource.h"

// Toolbar 145: 32 × 32 buttons; 0 marks a separator.
const ToolBarResource* FindToolBarResource(UINT id) {
    static const ToolBarResource toolBar145 = {
        IDR_TOOLBAR,
        32,
        32,
        {ID_DISPLAY_WEB_PAGE, ID_REUSE_WINDOW, 0, ID_DOWNLOAD_DATASET, ID_REVERT_DATASET,
         ID_ORIGINAL_DATASET, 0, ID_COPY_REPORT, ID_PRINT_REPORT, 0, ID_EXIT, ID_ABOUT_BOX,
         ID_HELP_PAGE}};
    return id == toolBar145.id ? &toolBar145 : nullptr;
}
