#include "app/AcceleratorResource.h"
#include "resources/Resource.h"

// The keys of toolbar 145's commands. Ctrl+C is left to the boxes, which copy their selected
// text with it; Enter and Esc end the run as they always do.
const AcceleratorResource* FindAcceleratorResource(UINT id) {
    static const AcceleratorResource toolBar145Keys = {IDR_TOOLBAR,
                                                       {{ID_DISPLAY_WEB_PAGE, "Ctrl+B"},
                                                        {ID_REUSE_WINDOW, "Ctrl+Shift+B"},
                                                        {ID_DOWNLOAD_DATASET, "Ctrl+D"},
                                                        {ID_REVERT_DATASET, "Ctrl+R"},
                                                        {ID_ORIGINAL_DATASET, "Ctrl+Shift+R"},
                                                        {ID_COPY_REPORT, "Ctrl+Shift+C"},
                                                        {ID_PRINT_REPORT, "Ctrl+P"},
                                                        {ID_EXIT, "Ctrl+Q"},
                                                        {ID_ABOUT_BOX, "Shift+F1"},
                                                        {ID_HELP_PAGE, "F1"}}};
    return id == toolBar145Keys.id ? &toolBar145Keys : nullptr;
}
