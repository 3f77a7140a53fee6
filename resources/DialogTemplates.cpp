#include "resources/DialogTemplates.h"

const DialogTemplate* FindDialogTemplate(int id) {
    switch (id) {
        case 102:
            return &DialogTemplate102();
        case 148:
            return &DialogTemplate148();
        default:
            return nullptr;
    }
}
