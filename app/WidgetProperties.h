#pragma once

// The dynamic properties the framework keeps on Qt widgets and actions, each named once here for
// every source that sets or reads it.

// On a widget with a window object: the CWnd attached to it.
inline constexpr const char* kWindowObjectProperty = "grimloreCWnd";
// On a widget: the text last set, as a list of two: how it was shown then, and its bytes (a
// later change of the shown text by anyone else makes the bytes stale).
inline constexpr const char* kTextMemoryProperty = "grimloreText";
// On a label: "&" is shown as text, not as a mnemonic.
inline constexpr const char* kNoPrefixProperty = "grimloreNoPrefix";
// On a label: its accessible name follows its text.
inline constexpr const char* kAutoAccessibleNameProperty = "grimloreAutoAccessibleName";
// On a toolbar's action and tool button: the command it sends.
inline constexpr const char* kCommandProperty = "grimloreCommand";
// On a toolbar's check action: the pressed state its owner gave it last.
inline constexpr const char* kCheckedProperty = "grimloreChecked";
// On a menu's action: its command and its text as bytes.
inline constexpr const char* kMenuCommandProperty = "grimloreMenuId";
inline constexpr const char* kMenuTextBytesProperty = "grimloreMenuText";
// On an icon label: the icon it shows.
inline constexpr const char* kIconProperty = "grimloreIcon";
// On a value box: its tooltip shows its whole text when the text does not fit.
inline constexpr const char* kClippedTextTipProperty = "grimloreClippedTextTip";
// On a control hidden by ShowWindow: the focus policy it had, given back when it is shown again
// (a hidden control is not offered as focusable).
inline constexpr const char* kShownFocusPolicyProperty = "grimloreShownFocusPolicy";
// On a drop-down list of a dialog: it opens below its box (CDropDownListStyle).
inline constexpr const char* kDropDownListProperty = "grimloreDropDownList";
// On a read-only box: assistive technology gets CReadOnlyBoxAccessible's interface.
inline constexpr const char* kReadOnlyBoxProperty = "grimloreReadOnlyBox";
// On a label in link mode: assistive technology gets CLinkLabelAccessible's interface.
inline constexpr const char* kLinkLabelProperty = "grimloreLinkLabel";
