#pragma once

// The licensing text of the About box: lines separated by "\r\n", no line break at the end.
const char* LicensingText();
