/*
 * Supplies the run-time class information and leaves the remaining behaviour to CWnd.
 */
#include "app/CButton.h"

IMPLEMENT_DYNAMIC(CButton, CWnd)

CButton::CButton() = default;

CButton::~CButton() = default;
