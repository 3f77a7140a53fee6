/*
 * Converts the text to display form and passes it to the print module's entry point, or shows a
 * message box with the loader's reason when there is none.
 */
#include "report/PrintText.h"

#include <QString>
#include <string_view>

#include "app/CStringTable.h"
#include "app/CTextCodec.h"
#include "platform/CMessageBoxService.h"
#include "report/CPrintModule.h"
#include "resources/Resource.h"

void PrintText(const char* text, size_t length, const char* faceName, int points) {
    // The first call loads the module; a failed load is kept as well, so later calls show the same
    // message without trying again.
    const CPrintModule& module = CPrintModule::Program();
    if (module.Entry() == nullptr) {
        AfxMessageBox(LoadString(IDS_PRINT_UNAVAILABLE) + "\n\n" + module.Error(), MB_OK);
        return;
    }
    module.Entry()(CTextCodec::ToDisplay(std::string_view(text, length)), faceName, points);
}
