/*
 * Describes the download dialog as one static table, built at the first call and returned by const
 * reference, so callers share it. The percentage and the byte count start out at zero.
 */
#include "resources/DialogTemplates.h"
#include "resources/Resource.h"

// The download dialog: the source to fetch, its URL, the progress of the transfer.
const DialogTemplate& DialogTemplate138() {
    using K = DialogControlKind;
    constexpr int kNone = -1;
    constexpr DWORD kButton = BS_PUSHBUTTON | WS_TABSTOP;
    // A margin of 7 is kept at the right and bottom: 216 + 50 = 266 of 273, and 64 + 8 = 72 of 79.
    // An "&" in a label makes the next letter its mnemonic, so "D&one" answers to O and leaves D
    // to "&Download".
    static const DialogTemplate dialog = {
        IDD_DOWNLOAD_DIALOG,
        "Download Dataset",
        273,
        79,
        "MS Sans Serif",
        8,
        DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU,
        0,
        {
            {IDC_LOCATION, K::ComboBox, "", 44, 8, 165, 81,
             CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP},
            {kNone, K::Static, "&Location:", 7, 10, 30, 8, SS_LEFT},
            {IDC_DOWNLOAD, K::PushButton, "&Download", 216, 7, 50, 14, kButton},
            {IDC_PROGRESS, K::Progress, nullptr, 44, 28, 165, 14, PBS_SMOOTH | WS_BORDER,
             "Download progress"},
            {IDC_PERCENT, K::Static, "0%", 7, 31, 30, 8, SS_RIGHT},
            {IDC_DONE, K::PushButton, "D&one", 216, 28, 50, 14, kButton},
            {IDC_BYTE_COUNT, K::Static, "0 of 0 bytes", 7, 64, 259, 8, SS_CENTER},
            // A URL's "&" is text, not a mnemonic.
            {IDC_URL, K::Static, "nowhere", 7, 49, 259, 8, SS_CENTER | SS_NOPREFIX},
        },
    };
    return dialog;
}
