/*
 * Maps a dialog's id to its template, or to null for an id without one, so callers have to check
 * the result.
 */
#include "resources/DialogTemplates.h"
#include "resources/Resource.h"

const DialogTemplate* FindDialogTemplate(int id) {
    switch (id) {
        case IDD_ABOUTBOX:
            // The address is handed out, so a template function must return an object that
            // outlives the call, such as a local static.
            return &DialogTemplate100();
        case IDD_GRIMLORE_DIALOG:
            return &DialogTemplate102();
        case IDD_DOWNLOAD_DIALOG:
            return &DialogTemplate138();
        case IDD_CHOOSE_FILE_DIALOG:
            return &DialogTemplate148();
        case IDD_FIND_CREATURE_DIALOG:
            return &DialogTemplate150();
        case IDD_CREATURE_TABLE_DIALOG:
            return &DialogTemplate151();
        default:
            return nullptr;
    }
}
