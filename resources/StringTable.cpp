#include <cstring>
#include <map>

#include "app/CStringTable.h"

namespace {

const std::map<unsigned, const char*>& Table() {
    static const std::map<unsigned, const char*> table = {
        {101, "&About Ambervale Monster Guide..."},
        {103, "Windows sockets initialization failed."},
        {109, "Choose the file you wish to revert to original dataset:"},
        {110, "Choose the file you wish to revert to last dataset:"},
        {111, "Original Dataset"},
        {112, "Revert Dataset"},
        {32771, "Copies the data to the clipboard\nCopy to Clipboard"},
        {32772, "Prints the data to the printer\nPrint"},
        {32773, "Exits the application\nExit"},
        {32774, "Displays the About Box dialog\nAbout"},
        {32775,
         "Displays the Thornwick web page for the current monster in Internet Explorer\n"
         "Display Thornwick Web Page"},
        {32776,
         "Reuse the last Internet Explorer window when displaying the next Thornwick monster "
         "web page\nReuse IE Window"},
        {32777, "Download monster data from the Thornwick fauna database\nDownload Dataset"},
        {32778,
         "Revert to the previous dataset, this is only a one level deep undo\nRevert Dataset"},
        {32779, "Revert to the original dataset\nOriginal Dataset"},
        {57670, "Displays the Ambervale Monster Guide web page\nHelp"},
    };
    return table;
}

}  // namespace

bool LoadString(unsigned id, std::string& out) {
    const auto it = Table().find(id);
    if (it == Table().end()) {
        out.clear();
        return false;
    }
    out = it->second;
    return true;
}

std::string LoadString(unsigned id) {
    std::string text;
    LoadString(id, text);
    return text;
}

int LoadString(unsigned id, char* buffer, int bufferMax) {
    if (buffer == nullptr || bufferMax <= 0) {
        return 0;
    }
    std::string text;
    LoadString(id, text);
    const size_t length = std::min(text.size(), static_cast<size_t>(bufferMax - 1));
    std::memcpy(buffer, text.data(), length);
    buffer[length] = '\0';
    return static_cast<int>(length);
}
