/*
 * Describes the About box as data: one static template with its caption, size, font, styles and
 * list of controls, handed out by reference.
 */
#include "platform/CMessageBoxService.h"
#include "resources/DialogTemplates.h"
#include "resources/Resource.h"

// The About box. The six labels of the version information and the links get their texts
// when the box opens; the texts here only hold their places.
const DialogTemplate& DialogTemplate100() {
    using K = DialogControlKind;
    // Several controls share this id, so it cannot pick out one of them; a control whose text is
    // set at run time needs an id of its own.
    constexpr int kNone = -1;
    // Without SS_NOPREFIX a "&" in one of these fixed labels would mark a mnemonic instead of
    // being shown.
    constexpr DWORD kLabel = SS_LEFT;
    constexpr DWORD kFilled = SS_LEFT | SS_NOPREFIX;  // URLs may hold "&"
    constexpr DWORD kIcon = WS_BORDER | SS_CENTERIMAGE;
    // Read-only, yet still a tab stop, so that the keyboard can reach the text and scroll it.
    constexpr DWORD kLicensing =
        WS_BORDER | WS_VSCROLL | WS_TABSTOP | ES_MULTILINE | ES_AUTOVSCROLL | ES_READONLY;
    // The numbers keep a margin of 7: texts start at 35 and are 245 wide, ending at 280 of 287,
    // and the licensing box ends at 124 + 90 = 214 of 221. Text rows are 13 apart. The product
    // name is only 188 wide, ending at 223, to stay clear of the OK button at 230.
    static const DialogTemplate dialog = {
        IDD_ABOUTBOX,
        "About Ambervale Monster Guide",
        287,
        221,
        "MS Sans Serif",
        8,
        DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU,
        0,
        {
            {IDOK, K::PushButton, "OK", 230, 7, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
            {kNone, K::Icon, "128", 7, 7, 21, 20, kIcon, "Ambervale Monster Guide icon"},
            {IDC_PRODUCT_NAME, K::Static, "Product name", 35, 7, 188, 8, kFilled},
            {IDC_VERSION, K::Static, "Version", 35, 20, 188, 8, kFilled},
            {IDC_WEB_PAGE_LINK, K::Static, "Web page", 35, 33, 245, 8, kFilled},
            {kNone, K::Icon, "141", 7, 46, 21, 20, kIcon,
             "Tallowick emblem, a row of golden coins"},
            {kNone, K::Static, "A Tallowick Production", 35, 46, 245, 8, kLabel},
            {IDC_COPYRIGHT, K::Static, "Copyright", 35, 59, 245, 8, kFilled},
            {IDC_EMAIL_LINK, K::Static, "E-mail", 35, 72, 245, 8, kFilled},
            {kNone, K::Icon, "140", 7, 85, 21, 20, kIcon, "Thornwick emblem, a round blue seal"},
            {kNone, K::Static, "In association with Thornwick", 35, 85, 245, 8, kLabel},
            {IDC_PARTNER_LINK, K::Static, "Partner web site", 35, 98, 245, 8, kFilled},
            {kNone, K::Static, "Licensing:", 35, 111, 245, 8, kLabel},
            {IDC_LICENSING, K::Edit, "", 35, 124, 245, 90, kLicensing, "Licensing"},
        },
    };
    return dialog;
}
